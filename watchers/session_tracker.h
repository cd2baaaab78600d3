// Is the user away from the session: locked, or disconnected from every screen? Kept up to
// date by the session's notices, and asked of the system at the start and after a resume.
#pragma once

#include "platform/user_state.h"

namespace kyrc {

class SessionTracker {
public:
    // Asks the system at once. source must outlive the tracker.
    explicit SessionTracker(const SessionSource& source);

    // Takes the system's answer: its lock flags where it reports them, else whether the
    // input desktop opens (it does not while the lock screen has it).
    void Ask();

    // A notice of the session; a return from sleep asks the system again, since the notices
    // of the sleep itself may not have come.
    void OnEvent(SessionEvent event);

    bool Away() const { return locked_ || disconnected_; }

private:
    const SessionSource& source_;
    bool locked_ = false;
    bool disconnected_ = false;
};

}  // namespace kyrc
