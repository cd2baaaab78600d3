/*
 * Runs the process snapshot, the list box sink, the stop conditions and the screen-saver detector
 * against the live system instead of fakes. TestWindow puts real windows on the desktop, and Pump
 * delivers their messages so that a state change has taken effect before the next expectation
 * reads it. Several expectations therefore depend on the machine: a maximized window or a running
 * screen saver that belongs to someone else makes a test fail. What differs from machine to
 * machine, such as the ports present, is printed and not asserted.
 */
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/paths.h"
#include "core/text.h"
#include "platform/text_win.h"
#include "watchers/list_box_sink_win.h"
#include "platform/saver_platform_win.h"
#include "watchers/stop_conditions_win.h"
#include "platform/process_snapshot_win.h"
#include "platform/window_system_win.h"

namespace kyrc {
namespace {

// Waits a fixed time, about 200 ms in 20 rounds, and empties this thread's message queue in each
// round. It does not stop early when the queue is quiet, because messages caused by a window
// change may arrive later.
void Pump() {
    for (int i = 0; i < 20; ++i) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        Sleep(10);
    }
}

// Owns one top-level window. Creation may fail and leave the handle null, so tests assert Get()
// before relying on the window.
class TestWindow {
public:
    TestWindow(const wchar_t* class_name, DWORD style, DWORD ex_style, RECT r) {
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = class_name;
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
        // The result is ignored on purpose: two tests use the same class name, and a second
        // registration fails while the class from the first stays usable.
        RegisterClassW(&wc);
        hwnd_ = CreateWindowExW(ex_style, class_name, L"watchers test", style, r.left, r.top,
                                r.right - r.left, r.bottom - r.top, nullptr, nullptr, wc.hInstance,
                                nullptr);
    }
    ~TestWindow() { Destroy(); }
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;
    HWND Get() const { return hwnd_; }
    // May be called more than once. Clearing the handle keeps the destructor from destroying a
    // window the test has already closed.
    void Destroy() {
        if (hwnd_) DestroyWindow(hwnd_);
        hwnd_ = nullptr;
        Pump();
    }

private:
    HWND hwnd_ = nullptr;
};

std::string OwnExeName() {
    wchar_t path[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    return ExtractFileName(Narrow(std::wstring(path, n)));
}

TEST(ToolHelpWin, SnapshotBindsAndListsThisProgram) {
    EXPECT_TRUE(ProcessSnapshotAvailable());
    // A module that loads but lacks the functions must fail to bind just as a module that does not
    // exist.
    EXPECT_FALSE(BindToolHelpFunctions(L"user32.dll"));  // has no snapshot functions
    EXPECT_FALSE(BindToolHelpFunctions(L"kyrc-no-such-module.dll"));
    TToolHelp tool_help(BindToolHelpFunctions());
    ASSERT_TRUE(tool_help.Available());
    ProcessEntry entry;
    ProcessSnapshot snapshot = tool_help.FirstProcess(entry);
    ASSERT_TRUE(snapshot);
    int count = 0;
    bool self = false;
    // FirstProcess has already filled entry, so the body runs before the first NextProcess; a
    // plain while loop would skip that process.
    do {
        ++count;
        if (entry.process_id == GetCurrentProcessId()) {
            self = true;
            EXPECT_TRUE(SameTextAscii(ExtractFileName(entry.exe_file), OwnExeName()))
                << entry.exe_file;
        }
    } while (tool_help.NextProcess(snapshot, entry));
    EXPECT_TRUE(self);
    std::printf("processes in the snapshot: %d\n", count);
}

TEST(ToolHelpWin, MonitoredProgramRunsWithItsOwnName) {
    TToolHelp tool_help(BindToolHelpFunctions());
    const std::string own = OwnExeName();
    // One running name in the list is enough, even after one that is not running.
    EXPECT_TRUE(MonitoredProgramRuns(tool_help, {"kyrc-not-running.exe", own}));
    // The upper-case name must match too, so the comparison may not depend on case.
    EXPECT_TRUE(MonitoredProgramRuns(tool_help, {UpperAscii(own)}));
    EXPECT_FALSE(MonitoredProgramRuns(tool_help, {"kyrc-not-running.exe"}));
    // A name with a path in front must not match, although its file part is that of a running
    // program.
    EXPECT_FALSE(MonitoredProgramRuns(tool_help, {"C:\\" + own}));
}

TEST(ToolHelpWin, ProcessListFillsAListBox) {
    TestWindow parent(L"KyrcWatchersTest", WS_OVERLAPPEDWINDOW, 0, {0, 0, 300, 300});
    const HWND box = CreateWindowExW(0, L"LISTBOX", L"", WS_CHILD | WS_VISIBLE | LBS_SORT, 0, 0,
                                     200, 200, parent.Get(), nullptr, GetModuleHandleW(nullptr),
                                     nullptr);
    ASSERT_TRUE(box);
    // Planted so that the test can tell a list that was replaced from one that was merely added
    // to.
    SendMessageW(box, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"stale entry"));
    Win32ListBoxSink sink(box);
    TToolHelp tool_help(BindToolHelpFunctions());
    tool_help.SetProcessListDisp(&sink);
    const LRESULT count = SendMessageW(box, LB_GETCOUNT, 0, 0);
    // This program and at least one other process are expected.
    EXPECT_GE(count, 2);
    // A start index of -1 makes the search cover the whole list from its first item.
    EXPECT_EQ(SendMessageW(box, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                           reinterpret_cast<LPARAM>(L"stale entry")),
              LB_ERR);
    EXPECT_NE(SendMessageW(box, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                           reinterpret_cast<LPARAM>(Widen(OwnExeName()).c_str())),
              LB_ERR);

    TToolHelp none(nullptr);  // without snapshot functions the list ends up empty
    none.SetProcessListDisp(&sink);
    EXPECT_EQ(SendMessageW(box, LB_GETCOUNT, 0, 0), 0);
    // After being notified about the sink, the object must have dropped its pointer to it.
    none.Notification(&sink);
    EXPECT_EQ(none.ProcessListDisp(), nullptr);
}

TEST(StopConditionsWin, SerialPortsAndWindowsKind) {
    // A port that cannot be opened because it does not exist counts as busy. The test expects the
    // machine to have no COM9.
    EXPECT_TRUE(IsComPortBusy("COM9"));
    EXPECT_TRUE(IsComPortBusy("KYRCNOPORT"));
    for (int n = 1; n <= 5; ++n) {
        const std::string name = "COM" + std::to_string(n);
        const HANDLE h = CreateFileW(Widen(name).c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                     nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
        // The error code is read at once, before another call can overwrite it.
        const DWORD error = h == INVALID_HANDLE_VALUE ? GetLastError() : 0;
        // Closed before IsComPortBusy runs in the line below; the handle was opened without
        // sharing, so keeping it could make the port look busy through our own doing.
        if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
        std::printf("%s: busy=%d (open error %lu)\n", name.c_str(), IsComPortBusy(name) ? 1 : 0,
                    error);
    }
    EXPECT_EQ(GetWindowsKind(), 3);
}

// The system's windows measured against the full-screen area as Windows defines it (work area
// less a caption). Wine's SM_CYFULLSCREEN is taller than the screen (779 on 1024 x 768), so no
// real window could cover it there.
class WindowsFullScreen : public WindowSystem {
public:
    bool Exists(WindowHandle w) const override { return sys_.Exists(w); }
    bool HasParent(WindowHandle w) const override { return sys_.HasParent(w); }
    bool IsTopmost(WindowHandle w) const override { return sys_.IsTopmost(w); }
    bool IsVisible(WindowHandle w) const override { return sys_.IsVisible(w); }
    bool IsMinimized(WindowHandle w) const override { return sys_.IsMinimized(w); }
    bool IsMaximized(WindowHandle w) const override { return sys_.IsMaximized(w); }
    bool ReadRect(WindowHandle w, Rect& r) const override { return sys_.ReadRect(w, r); }
    // With a work area 768 high and a caption of 19, the height is 749, which a window maximized
    // to that work area covers.
    ScreenSize FullScreenSize() const override {
        RECT work;
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
        return {work.right - work.left, work.bottom - work.top - GetSystemMetrics(SM_CYCAPTION)};
    }
    void EnumTopLevel(const std::function<bool(WindowHandle)>& visit) const override {
        sys_.EnumTopLevel(visit);
    }

private:
    const WindowSystem& sys_ = SystemWindows();
};

TEST(StopConditionsWin, MaximizedWindowFoundUntilClosed) {
    const WindowsFullScreen windows;
    // One finder serves every step, so an answer left over from an earlier step would show up as a
    // failure.
    MaximizedWindowFinder finder;
    EXPECT_FALSE(MaximizedWindowExists(finder));
    EXPECT_FALSE(finder.MaximizedWindowExists(windows));
    // A maximized pop-up: Wine sizes it to the screen without a window manager.
    TestWindow window(L"KyrcWatchersTest", WS_POPUP | WS_MAXIMIZE | WS_VISIBLE, 0,
                      {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)});
    ASSERT_TRUE(window.Get());
    Pump();
    ASSERT_TRUE(IsZoomed(window.Get()));
    RECT r;
    GetWindowRect(window.Get(), &r);
    // The answer with the system's own metrics is printed without an expectation, as it differs
    // under Wine.
    std::printf("maximized window %ld,%ld,%ld,%ld; SM_C?FULLSCREEN %d x %d; counted with them: %d\n",
                r.left, r.top, r.right, r.bottom, GetSystemMetrics(SM_CXFULLSCREEN),
                GetSystemMetrics(SM_CYFULLSCREEN), MaximizedWindowExists(finder) ? 1 : 0);
    EXPECT_TRUE(finder.MaximizedWindowExists(windows));
    // Hiding leaves the window maximized, so this step isolates visibility as the reason it no
    // longer counts.
    ShowWindow(window.Get(), SW_HIDE);
    Pump();
    EXPECT_FALSE(finder.MaximizedWindowExists(windows));
    ShowWindow(window.Get(), SW_SHOWMAXIMIZED);
    Pump();
    EXPECT_TRUE(finder.MaximizedWindowExists(windows));
    window.Destroy();
    EXPECT_FALSE(finder.MaximizedWindowExists(windows));
    EXPECT_FALSE(MaximizedWindowExists(finder));
}

TEST(SsdetectWin, SaverClassWindowCoveringTheScreen) {
    TSsdetect detector(SystemWindows(), SystemSaverPlatform());
    EXPECT_FALSE(detector.IsScreenSaverRunning());
    // Diagnostic output: whether this desktop can be opened has no influence on the result.
    const HDESK desk = OpenDesktopW(L"screen-saver", 0, FALSE, MAXIMUM_ALLOWED);
    std::printf("screen-saver desktop: %s (error %lu)\n", desk ? "opened" : "not opened",
                desk ? 0 : GetLastError());
    if (desk) CloseDesktop(desk);

    // At least the full-screen area, which under Wine is taller than the screen.
    const RECT screen{0, 0, std::max(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CXFULLSCREEN)),
                      std::max(GetSystemMetrics(SM_CYSCREEN), GetSystemMetrics(SM_CYFULLSCREEN))};
    // Class name, topmost style and full coverage are given together; the checks below then expect
    // detection until the window is destroyed.
    TestWindow saver(L"WindowsScreenSaverClass", WS_POPUP | WS_VISIBLE, WS_EX_TOPMOST, screen);
    ASSERT_TRUE(saver.Get());
    Pump();
    EXPECT_TRUE(detector.CoversFullScreen(ToWindowHandle(saver.Get())));
    EXPECT_TRUE(detector.IsScreenSaverRunning());
    saver.Destroy();
    EXPECT_FALSE(detector.IsScreenSaverRunning());
}

}  // namespace
}  // namespace kyrc
