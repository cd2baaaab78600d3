// When a timer runs: it runs while enabled with a non-zero interval. Writing the interval it
// already has keeps the running countdown; another value restarts it; 0 stops the timer.
#pragma once

namespace kyrc {

// The system's timer under the rule: Start (re)starts a countdown of ms, Stop ends it.
class SystemTimer {
public:
    virtual ~SystemTimer() = default;
    virtual void Start(unsigned ms) = 0;
    virtual void Stop() = 0;
};

class TimerRule {
public:
    // Interval 1000 ms and enabled, as a new timer; nothing runs until Apply.
    explicit TimerRule(SystemTimer& timer) : timer_(timer) {}

    unsigned Interval() const { return interval_; }
    bool Enabled() const { return enabled_; }
    bool Running() const { return running_; }

    void SetInterval(unsigned ms);
    void SetEnabled(bool enabled);
    // Starts the system timer if the state asks for it (after construction).
    void Apply();
    // Stops the system timer whatever the state (before destruction).
    void Shutdown();

private:
    void Update(bool restart);

    SystemTimer& timer_;
    unsigned interval_ = 1000;
    bool enabled_ = true;
    bool running_ = false;
};

}  // namespace kyrc
