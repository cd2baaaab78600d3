/*
 * Checks the tracker that turns session reports and notices into one answer: is the user away? It
 * asks the system once when it is built and again at a resume; in between it follows the events
 * alone. Locked and disconnected are kept apart, and either one is enough for away. The fake
 * counts queries and desktop openings, so the tests also see when the system was asked.
 */
#include "watchers/session_tracker.h"

#include <gtest/gtest.h>

#include "tests/watchers/fakes.h"

namespace kyrc {
namespace {

SessionReport Report(bool read, bool disconnected, SessionLockFlag lock) {
    SessionReport r;
    r.read = read;
    r.disconnected = disconnected;
    r.lock = lock;
    return r;
}

TEST(SessionTracker, AsksTheSystemAtTheStart) {
    using F = SessionLockFlag;
    struct Case {
        const char* what;
        SessionReport report;
        bool desktop;
        bool away;
        bool desktop_asked;
    };
    // A report that was read and has a known lock flag decides alone. The first three rows set the
    // desktop to contradict it, and the desktop must not be opened. In the other rows an input
    // desktop that opens means the user is there.
    const Case cases[] = {
        {"unlocked", Report(true, false, F::Unlocked), false, false, false},
        {"locked", Report(true, false, F::Locked), true, true, false},
        {"disconnected", Report(true, true, F::Unlocked), true, true, false},
        {"flags unknown, desktop opens", Report(true, false, F::Unknown), true, false, true},
        {"flags unknown, lock screen", Report(true, false, F::Unknown), false, true, true},
        {"not read, desktop opens (Wine)", Report(false, false, F::Unknown), true, false, true},
        {"not read, lock screen", Report(false, false, F::Unknown), false, true, true},
        {"not read: its other fields mean nothing", Report(false, true, F::Locked), true, false,
         true},
    };
    for (const Case& c : cases) {
        FakeSession session;
        session.report = c.report;
        session.input_desktop = c.desktop;
        const SessionTracker tracker(session);
        EXPECT_EQ(tracker.Away(), c.away) << c.what;
        // Counted after Away, so this covers the constructor and the question together.
        EXPECT_EQ(session.queries, 1) << c.what;
        EXPECT_EQ(session.desktop_opens, c.desktop_asked ? 1 : 0) << c.what;
    }
}

TEST(SessionTracker, FollowsTheNoticesWithoutAskingAgain) {
    FakeSession session;
    session.report = Report(true, false, SessionLockFlag::Unlocked);
    SessionTracker tracker(session);
    struct Step {
        SessionEvent event;
        bool away;
    };
    // One tracker takes all the steps, so their order matters: the first Connect ends the absence,
    // while the second does not, because the Lock before it still holds.
    const Step steps[] = {
        {SessionEvent::Lock, true},
        {SessionEvent::Unlock, false},
        {SessionEvent::Disconnect, true},
        {SessionEvent::Connect, false},
        // Locked, then switched away: coming back to the screen leaves it locked.
        {SessionEvent::Lock, true},
        {SessionEvent::Disconnect, true},
        {SessionEvent::Connect, true},
        {SessionEvent::Unlock, false},
        // Unlocked on another screen before this one reconnects.
        {SessionEvent::Disconnect, true},
        {SessionEvent::Unlock, true},
        {SessionEvent::Connect, false},
    };
    int n = 0;
    for (const Step& s : steps) {
        tracker.OnEvent(s.event);
        EXPECT_EQ(tracker.Away(), s.away) << "step " << n++;
    }
    EXPECT_EQ(session.queries, 1);
}

TEST(SessionTracker, AResumeAsksAgain) {
    FakeSession session;
    session.report = Report(true, false, SessionLockFlag::Unlocked);
    SessionTracker tracker(session);
    // The machine went to sleep locked, and the notices of that never came.
    session.report = Report(true, false, SessionLockFlag::Locked);
    // Changing the report has no effect by itself; the tracker keeps its answer until an event
    // makes it ask.
    EXPECT_FALSE(tracker.Away());
    tracker.OnEvent(SessionEvent::Resumed);
    EXPECT_TRUE(tracker.Away());
    // One query from the constructor and one from the resume.
    EXPECT_EQ(session.queries, 2);
    // A resume also clears what the notices had said.
    tracker.OnEvent(SessionEvent::Disconnect);
    session.report = Report(true, false, SessionLockFlag::Unlocked);
    tracker.OnEvent(SessionEvent::Resumed);
    // The fresh report says connected and unlocked, and it replaces the disconnect noted just
    // before.
    EXPECT_FALSE(tracker.Away());
}

}  // namespace
}  // namespace kyrc
