/*
 * The setters and Apply all go through Update, which compares the wanted state with running_ and
 * starts or stops the system timer to match.
 */
#include "core/timer_rule.h"

namespace kyrc {

void TimerRule::SetInterval(unsigned ms) {
    if (ms == interval_) return;
    interval_ = ms;
    Update(true);
}

void TimerRule::SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    Update(true);
}

void TimerRule::Apply() { Update(false); }

void TimerRule::Shutdown() {
    // A timer that is not running gets no Stop, so repeated calls are harmless.
    if (running_) timer_.Stop();
    running_ = false;
}

void TimerRule::Update(bool restart) {
    const bool want = enabled_ && interval_ != 0;
    if (!want) {
        Shutdown();
    } else if (!running_ || restart) {
        timer_.Start(interval_);
        running_ = true;
    }
}

}  // namespace kyrc
