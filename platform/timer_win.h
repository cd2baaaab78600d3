// TTimer: a component that fires OnTimer every Interval milliseconds while Enabled, on a
// hidden window of its own (SetTimer/KillTimer). Writing the interval it already has keeps
// the running countdown; another value restarts it; 0 stops the timer.
#pragma once

#include "core/component.h"
#include "core/timer_rule.h"
#include "platform/window_win.h"

namespace kyrc {

class TTimer : public TComponent {
public:
    // Interval 1000 ms, enabled.
    explicit TTimer(TComponent* owner);
    ~TTimer() override;

    unsigned Interval() const { return rule_.Interval(); }
    void SetInterval(unsigned ms) { rule_.SetInterval(ms); }
    bool Enabled() const { return rule_.Enabled(); }
    void SetEnabled(bool enabled) { rule_.SetEnabled(enabled); }

    TNotifyEvent OnTimer;

    HWND WindowHandle() const { return window_.Handle(); }

private:
    class Win32Timer : public SystemTimer {
    public:
        explicit Win32Timer(HiddenWindow& window) : window_(window) {}
        void Start(unsigned ms) override;
        void Stop() override;

    private:
        HiddenWindow& window_;
    };

    HiddenWindow window_;
    Win32Timer system_;
    TimerRule rule_;
};

}  // namespace kyrc
