/*
 * Runs the power, session and full-screen watchers against the running system, with answers
 * expected from Wine. The system wrappers are asked first, then the classes built on them, so that
 * the wiring between the two is tested as well. Session notices are posted to real windows, and
 * the message queue is pumped before each check, because a posted message has no effect until it
 * is handled. The printed lines show what the system answered, which helps where a test accepts
 * more than one answer.
 */
#include <windows.h>
#include <wtsapi32.h>

#include <cstdio>

#include <gtest/gtest.h>

#include "platform/displays_win.h"
#include "platform/session_notifications_win.h"
#include "platform/user_state_win.h"
#include "platform/window_system_win.h"
#include "tests/wine/win_test_support.h"
#include "watchers/full_screen.h"
#include "watchers/power_saving.h"
#include "watchers/session_tracker.h"
#include "watchers/session_watch_win.h"
#include "watchers/stop_conditions_win.h"

namespace kyrc {
namespace {

const char* LockName(SessionLockFlag f) {
    return f == SessionLockFlag::Locked     ? "locked"
           : f == SessionLockFlag::Unlocked ? "unlocked"
                                            : "unknown";
}

TEST(UserStateWin, PowerIsMainsUnderWine) {
    PowerStatus status;
    // The fields mean nothing after a failed read, so the test ends here in that case.
    ASSERT_TRUE(SystemPower().ReadPowerStatus(status));
    std::printf("power: ACLineStatus %d, SystemStatusFlag %d\n", status.ac_line, status.saver);
    // 1 is mains. On a machine running on battery the value is 0 and this test fails.
    EXPECT_EQ(status.ac_line, 1);
    EXPECT_FALSE(SavingPower(SystemPower()));
    EXPECT_FALSE(Win32StopConditionSources().SavingPower());
}

TEST(UserStateWin, SessionIsPresent) {
    const SessionReport report = SystemSession().QuerySession();
    std::printf("session: read %d, disconnected %d, lock %s; input desktop opens %d\n", report.read,
                report.disconnected, LockName(report.lock), SystemSession().InputDesktopOpens());
    // The session may be unreadable, and an unknown lock flag is accepted; what must not be
    // reported is disconnected or locked.
    if (report.read) {
        EXPECT_FALSE(report.disconnected);
        EXPECT_NE(report.lock, SessionLockFlag::Locked);
    }
    // An input desktop that opens is what makes the tracker say present when the report cannot be
    // read.
    EXPECT_TRUE(SystemSession().InputDesktopOpens());
    EXPECT_FALSE(SessionTracker(SystemSession()).Away());
    EXPECT_FALSE(Win32StopConditionSources().SessionAway());
}

// PostMessageW returns before the window has seen the message, so the pump has to follow. A failed
// ASSERT_TRUE leaves this helper alone and the calling test goes on.
void Post(HWND window, UINT msg, WPARAM wparam) {
    ASSERT_TRUE(PostMessageW(window, msg, wparam, 0));
    Pump(50);
}

TEST(UserStateWin, SessionWatchFollowsThePostedNotices) {
    Win32SessionWatch watch;
    ASSERT_TRUE(watch.Handle());
    EXPECT_FALSE(watch.Away());
    const HWND w = watch.Handle();
    DWORD session = 0;
    ProcessIdToSessionId(GetCurrentProcessId(), &session);
    struct Step {
        WPARAM code;
        bool away;
    };
    // The logon comes after a disconnect and must leave the session away. The final lock is left
    // standing for the resume below.
    const Step steps[] = {
        {WTS_SESSION_LOCK, true},       {WTS_SESSION_UNLOCK, false},
        {WTS_REMOTE_DISCONNECT, true},  {WTS_REMOTE_CONNECT, false},
        {WTS_CONSOLE_DISCONNECT, true}, {WTS_SESSION_LOGON, true},  // not a lock notice
        {WTS_CONSOLE_CONNECT, false},   {WTS_SESSION_LOCK, true},
    };
    for (const Step& s : steps) {
        // Posted directly instead of through Post, because lParam has to carry the session id, as
        // it does in a real notice.
        ASSERT_TRUE(PostMessageW(w, WM_WTSSESSION_CHANGE, s.code, LPARAM(session)));
        Pump(50);
        EXPECT_EQ(watch.Away(), s.away) << "notice " << s.code;
    }
    // After a resume the system is asked again, and it says the session is open.
    Post(w, WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC);
    // The watch was still locked from the last step, so this no has to come from the new question.
    EXPECT_FALSE(watch.Away());
}

TEST(UserStateWin, SessionNotificationsHandOnWhatTheyHear) {
    std::vector<SessionEvent> heard;
    // The callback writes to heard, which is declared first and so outlives the object that calls
    // it.
    SessionNotifications notices([&](SessionEvent e) { heard.push_back(e); });
    // Either outcome is fine, since the messages below are posted straight to the window.
    std::printf("WTSRegisterSessionNotification: %s\n", notices.Registered() ? "taken" : "refused");
    Post(notices.Handle(), WM_WTSSESSION_CHANGE, WTS_SESSION_LOCK);
    Post(notices.Handle(), WM_WTSSESSION_CHANGE, WTS_SESSION_REMOTE_CONTROL);
    Post(notices.Handle(), WM_POWERBROADCAST, PBT_APMSUSPEND);
    Post(notices.Handle(), WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC);
    // Four messages give two events: remote control and suspend have no event and are dropped.
    EXPECT_EQ(heard, (std::vector<SessionEvent>{SessionEvent::Lock, SessionEvent::Resumed}));
}

// A window of the test program; the foreground goes to it when it is shown.
class PlayerWindow {
public:
    PlayerWindow(DWORD style, RECT r) {
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"KyrcPlayerTest";
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
        // For a second PlayerWindow this fails because the class is already registered. The result
        // is ignored, and the first registration serves all of them.
        RegisterClassW(&wc);
        // RECT holds edges while CreateWindowExW wants a width and a height, hence the
        // subtractions.
        hwnd_ = CreateWindowExW(0, wc.lpszClassName, L"player", style, r.left, r.top,
                                r.right - r.left, r.bottom - r.top, nullptr, nullptr, wc.hInstance,
                                nullptr);
        ShowWindow(hwnd_, SW_SHOW);
        SetForegroundWindow(hwnd_);
        Pump(100);
    }
    ~PlayerWindow() {
        // Destroying the window passes the foreground on, and the pump lets that settle before the
        // next question.
        DestroyWindow(hwnd_);
        Pump(100);
    }
    // A copy would destroy the same window a second time.
    PlayerWindow(const PlayerWindow&) = delete;
    PlayerWindow& operator=(const PlayerWindow&) = delete;
    HWND Get() const { return hwnd_; }

private:
    HWND hwnd_ = nullptr;
};

TEST(UserStateWin, FullScreenWindowFoundByTheWindowRule) {
    // Wine's stub: the answer that leaves it to the windows.
    EXPECT_EQ(SystemUserNotification().QueryNotificationState(),
              NotificationState::AcceptsNotifications);
    const Win32Displays displays;
    // This detector is put together by hand, while the sources bring their own; the two must
    // agree.
    const FullScreenDetector detector(SystemUserNotification(), SystemForegroundWindows(),
                                      SystemWindows(), displays);
    Win32StopConditionSources sources;
    EXPECT_FALSE(detector.FullScreenProgramRuns());
    EXPECT_FALSE(sources.FullScreenProgramRuns());

    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    std::printf("screen %d x %d, %zu monitor(s)\n", width, height, displays.Monitors().size());
    {
        PlayerWindow player(WS_POPUP, {0, 0, width, height});
        // The rule looks at the foreground window. If another window held that place, the checks
        // below would measure the wrong one.
        ASSERT_EQ(GetForegroundWindow(), player.Get());
        EXPECT_TRUE(detector.ForegroundCoversItsMonitor());
        EXPECT_TRUE(sources.FullScreenProgramRuns());

        // SWP_NOZORDER makes the call ignore its null second argument and keep the window's place
        // in the order.
        SetWindowPos(player.Get(), nullptr, 0, 0, width - 1, height, SWP_NOZORDER);
        Pump(100);
        EXPECT_FALSE(sources.FullScreenProgramRuns()) << "one pixel short";

        // Full size again first, so that the no further down comes from minimizing and not from
        // the missing pixel.
        SetWindowPos(player.Get(), nullptr, 0, 0, width, height, SWP_NOZORDER);
        Pump(100);
        EXPECT_TRUE(sources.FullScreenProgramRuns());
        ShowWindow(player.Get(), SW_MINIMIZE);
        Pump(100);
        EXPECT_FALSE(sources.FullScreenProgramRuns()) << "minimized";
    }
    EXPECT_FALSE(sources.FullScreenProgramRuns()) << "closed";
    {
        // A normal window with its title bar, even when it reaches over the whole screen.
        PlayerWindow normal(WS_OVERLAPPEDWINDOW, {-8, -8, width + 8, height + 8});
        // The rectangle reaches 8 pixels past every edge of the screen, so the title bar is what
        // makes the answer no.
        ASSERT_EQ(GetForegroundWindow(), normal.Get());
        EXPECT_FALSE(sources.FullScreenProgramRuns());
    }
}

}  // namespace
}  // namespace kyrc
