// Test helper: looks for KYRC's windows and posts them the messages the system or the shell
// would send, on the raw W API so that it shares no code with the program.
//   hostctl post CLASS MSG WPARAM LPARAM   PostMessageW to the top-level window of CLASS
//   hostctl count TITLE                    prints how many visible top-level windows have TITLE
//   hostctl wait CLASS SECONDS             waits until a window of CLASS exists
//   hostctl gone CLASS SECONDS             waits until no window of CLASS exists
//   hostctl tray CLASS ID                  prints "present" when the shell knows icon ID of
//                                          the window of CLASS, else "absent"
//   hostctl windows CLASS                  prints how many top-level windows of CLASS exist,
//                                          shown or hidden
//   hostctl front                          prints the foreground window as CLASS|TITLE|TEXT,
//                                          TEXT being a message box's text
//   hostctl box TITLE                      prints the text of the message box titled TITLE
//   hostctl hotkey MODS VK                 prints "free" when this program can register the
//                                          key, else "taken"
//   hostctl center TITLE TEXT              prints the screen centre "X Y" of the control
//                                          showing TEXT in the window titled TITLE
//   hostctl page TITLE                     prints the page index of the tab control in the
//                                          window titled TITLE
//   hostctl ok TITLE                       presses OK on the message box titled TITLE
//   hostctl hold MODS VK SECONDS           holds a system-wide hotkey (RegisterHotKey
//                                          modifiers), prints "held" or "refused", then waits
//   hostctl repeat CLASS MSG WP LP COUNT   posts the message COUNT times, each once the
//                                          window has handled what came before
//   hostctl ping CLASS SECONDS             "answering" when the window handles a message
//                                          within SECONDS, else "hung"
//   hostctl handles CLASS                  prints the system handles of the window's process
//   hostctl procwindows CLASS              prints how many top-level windows its process has
//   hostctl list CLASS                     lists them: class, visible, rectangle, title
//   hostctl displaychange CLASS [BPP W H]  posts WM_DISPLAYCHANGE as the system sends it after
//                                          a layout change: the bits per pixel, the primary
//                                          monitor's width and height (asked of the system
//                                          unless given)
//   hostctl monitors                       lists the monitors in the system's order: device,
//                                          rectangle, "work" and work area, "primary"; then
//                                          "virtual" and the virtual screen
//   hostctl listen CLASS SECONDS           a window of CLASS that prints the WM_DISPLAYCHANGE
//                                          it gets ("displaychange BPP WxH") and ends then,
//                                          or fails after SECONDS
//   hostctl fullscreen SECONDS             a borderless window over the primary monitor in
//                                          the foreground; prints "shown"
// Numbers are decimal or 0x hex. Exit status: 0 done, 1 timed out or not found, 2 usage.
#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

unsigned long long Number(const wchar_t* text) { return std::wcstoull(text, nullptr, 0); }

int Post(const wchar_t* cls, const wchar_t* msg, const wchar_t* wparam, const wchar_t* lparam) {
    const HWND window = FindWindowW(cls, nullptr);
    if (!window) return 1;
    return PostMessageW(window, static_cast<UINT>(Number(msg)),
                        static_cast<WPARAM>(Number(wparam)), static_cast<LPARAM>(Number(lparam)))
               ? 0
               : 1;
}

struct CountData {
    std::wstring title;
    int count = 0;
};

BOOL CALLBACK CountWindow(HWND window, LPARAM param) {
    auto* data = reinterpret_cast<CountData*>(param);
    wchar_t text[256] = {};
    GetWindowTextW(window, text, 256);
    if (IsWindowVisible(window) && data->title == text) ++data->count;
    return TRUE;
}

int Count(const wchar_t* title) {
    CountData data;
    data.title = title;
    EnumWindows(&CountWindow, reinterpret_cast<LPARAM>(&data));
    std::printf("%d\n", data.count);
    return 0;
}

int Wait(const wchar_t* cls, const wchar_t* seconds, bool present) {
    const DWORD until = GetTickCount() + static_cast<DWORD>(Number(seconds) * 1000);
    for (;;) {
        if ((FindWindowW(cls, nullptr) != nullptr) == present) return 0;
        if (static_cast<LONG>(GetTickCount() - until) >= 0) return 1;
        Sleep(100);
    }
}

int Tray(const wchar_t* cls, const wchar_t* id) {
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof data;
    data.hWnd = FindWindowW(cls, nullptr);
    data.uID = static_cast<UINT>(Number(id));
    // A modify that changes nothing succeeds exactly for an icon the shell holds.
    const bool known = data.hWnd && Shell_NotifyIconW(NIM_MODIFY, &data);
    std::printf("%s\n", known ? "present" : "absent");
    return 0;
}

int Windows(const wchar_t* cls) {
    int count = 0;
    for (HWND w = FindWindowExW(nullptr, nullptr, cls, nullptr); w;
         w = FindWindowExW(nullptr, w, cls, nullptr))
        ++count;
    std::printf("%d\n", count);
    return 0;
}

std::string Utf8(const std::wstring& text) {
    if (text.empty()) return std::string();
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                      nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &out[0], n,
                        nullptr, nullptr);
    return out;
}

std::wstring TextOf(HWND window) {
    wchar_t text[1024] = {};
    GetWindowTextW(window, text, 1024);
    return text;
}

// The message text of a message box is its static with the identifier 0xFFFF.
std::wstring BoxText(HWND box) {
    const HWND text = GetDlgItem(box, 0xFFFF);
    return text ? TextOf(text) : std::wstring();
}

int Front() {
    const HWND window = GetForegroundWindow();
    wchar_t cls[256] = {};
    if (window) GetClassNameW(window, cls, 256);
    std::printf("%s|%s|%s\n", Utf8(cls).c_str(), Utf8(window ? TextOf(window) : L"").c_str(),
                Utf8(window ? BoxText(window) : L"").c_str());
    return 0;
}

int Box(const wchar_t* title) {
    const HWND box = FindWindowW(L"#32770", title);
    if (!box || !IsWindowVisible(box)) return 1;
    std::printf("%s\n", Utf8(BoxText(box)).c_str());
    return 0;
}

int Hotkey(const wchar_t* mods, const wchar_t* vk) {
    const bool free = RegisterHotKey(nullptr, 1, static_cast<UINT>(Number(mods)),
                                     static_cast<UINT>(Number(vk))) != FALSE;
    if (free) UnregisterHotKey(nullptr, 1);
    std::printf("%s\n", free ? "free" : "taken");
    return 0;
}

struct ChildSearch {
    std::wstring text;
    HWND found = nullptr;
};

BOOL CALLBACK FindChild(HWND child, LPARAM param) {
    auto* search = reinterpret_cast<ChildSearch*>(param);
    if (!IsWindowVisible(child) || TextOf(child) != search->text) return TRUE;
    search->found = child;
    return FALSE;
}

int Center(const wchar_t* title, const wchar_t* text) {
    const HWND window = FindWindowW(nullptr, title);
    if (!window) return 1;
    ChildSearch search;
    search.text = text;
    EnumChildWindows(window, &FindChild, reinterpret_cast<LPARAM>(&search));
    if (!search.found) return 1;
    RECT rc{};
    GetWindowRect(search.found, &rc);
    std::printf("%ld %ld\n", static_cast<long>((rc.left + rc.right) / 2),
                static_cast<long>((rc.top + rc.bottom) / 2));
    return 0;
}

int Page(const wchar_t* title) {
    const HWND window = FindWindowW(nullptr, title);
    const HWND tab = window ? FindWindowExW(window, nullptr, L"SysTabControl32", nullptr) : nullptr;
    if (!tab) return 1;
    std::printf("%d\n", static_cast<int>(SendMessageW(tab, 0x130B, 0, 0)));  // TCM_GETCURSEL
    return 0;
}

int Ok(const wchar_t* title) {
    const HWND box = FindWindowW(L"#32770", title);
    return box && GetDlgItem(box, 0xFFFF) && PostMessageW(box, WM_COMMAND, IDOK, 0) ? 0 : 1;
}

int Hold(const wchar_t* mods, const wchar_t* vk, const wchar_t* seconds) {
    MSG msg;
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);  // the thread's queue
    const bool held = RegisterHotKey(nullptr, 1, static_cast<UINT>(Number(mods)),
                                     static_cast<UINT>(Number(vk))) != FALSE;
    std::printf("%s\n", held ? "held" : "refused");
    std::fflush(stdout);
    const DWORD until = GetTickCount() + static_cast<DWORD>(Number(seconds) * 1000);
    while (static_cast<LONG>(GetTickCount() - until) < 0) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 200, QS_ALLINPUT);
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    }
    return held ? 0 : 1;
}

bool Answers(HWND window, UINT milliseconds) {
    DWORD_PTR result = 0;
    return SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, milliseconds, &result) != 0;
}

int Repeat(const wchar_t* cls, const wchar_t* msg, const wchar_t* wparam, const wchar_t* lparam,
           const wchar_t* count) {
    const HWND window = FindWindowW(cls, nullptr);
    if (!window) return 1;
    for (unsigned long long i = Number(count); i > 0; --i) {
        if (!PostMessageW(window, static_cast<UINT>(Number(msg)),
                          static_cast<WPARAM>(Number(wparam)),
                          static_cast<LPARAM>(Number(lparam))) ||
            !Answers(window, 30000))
            return 1;
    }
    return 0;
}

int Ping(const wchar_t* cls, const wchar_t* seconds) {
    const HWND window = FindWindowW(cls, nullptr);
    const bool answers =
        window && Answers(window, static_cast<UINT>(Number(seconds) * 1000));
    std::printf("%s\n", answers ? "answering" : "hung");
    return answers ? 0 : 1;
}

DWORD ProcessOf(const wchar_t* cls) {
    DWORD pid = 0;
    if (const HWND window = FindWindowW(cls, nullptr)) GetWindowThreadProcessId(window, &pid);
    return pid;
}

// SystemHandleInformation, as ntdll hands it out.
struct HandleEntry {
    ULONG owner;
    BYTE type;
    BYTE flags;
    USHORT value;
    PVOID object;
    ULONG access;
};

int Handles(const wchar_t* cls) {
    const DWORD pid = ProcessOf(cls);
    using Query = LONG(WINAPI*)(int, PVOID, ULONG, PULONG);
    const auto query = reinterpret_cast<Query>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"),
                                               "NtQuerySystemInformation")));
    if (!pid || !query) return 1;
    std::string buffer(1 << 16, '\0');
    LONG status;
    ULONG needed = 0;
    while ((status = query(16, &buffer[0], static_cast<ULONG>(buffer.size()), &needed)) ==
           static_cast<LONG>(0xC0000004))
        buffer.resize(buffer.size() * 2);
    if (status < 0) return 1;
    const ULONG count = *reinterpret_cast<const ULONG*>(buffer.data());
    const auto* entries =
        reinterpret_cast<const HandleEntry*>(buffer.data() + sizeof(ULONG_PTR));
    unsigned mine = 0;
    for (ULONG i = 0; i < count; ++i)
        if (entries[i].owner == pid) ++mine;
    std::printf("%u\n", mine);
    return 0;
}

struct ProcessWindows {
    DWORD pid;
    bool list;
    unsigned count = 0;
};

BOOL CALLBACK CountOfProcess(HWND window, LPARAM param) {
    auto* data = reinterpret_cast<ProcessWindows*>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    if (pid != data->pid) return TRUE;
    ++data->count;
    if (data->list) {
        wchar_t cls[128] = {};
        GetClassNameW(window, cls, 128);
        RECT r{};
        GetWindowRect(window, &r);
        std::printf("%s %s %ld,%ld-%ld,%ld %s\n", Utf8(cls).c_str(),
                    IsWindowVisible(window) ? "visible" : "hidden", r.left, r.top, r.right,
                    r.bottom, Utf8(TextOf(window)).c_str());
    }
    return TRUE;
}

int ProcWindows(const wchar_t* cls, bool list) {
    ProcessWindows data{ProcessOf(cls), list};
    if (!data.pid) return 1;
    EnumWindows(&CountOfProcess, reinterpret_cast<LPARAM>(&data));
    if (!list) std::printf("%u\n", data.count);
    return 0;
}

// With the values given, nothing of the display is asked: a process that starts just after
// the layout changed may hang in Wine's first query of the new layout.
int DisplayChange(const wchar_t* cls, const wchar_t* bpp = nullptr, const wchar_t* width = nullptr,
                  const wchar_t* height = nullptr) {
    const HWND window = FindWindowW(cls, nullptr);
    if (!window) return 1;
    int bits = 0, cx = 0, cy = 0;
    if (bpp) {
        bits = static_cast<int>(Number(bpp));
        cx = static_cast<int>(Number(width));
        cy = static_cast<int>(Number(height));
    } else {
        const HDC screen = GetDC(nullptr);
        bits = GetDeviceCaps(screen, BITSPIXEL);
        ReleaseDC(nullptr, screen);
        cx = GetSystemMetrics(SM_CXSCREEN);
        cy = GetSystemMetrics(SM_CYSCREEN);
    }
    return PostMessageW(window, WM_DISPLAYCHANGE, static_cast<WPARAM>(bits), MAKELPARAM(cx, cy))
               ? 0
               : 1;
}

BOOL CALLBACK PrintMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM) {
    MONITORINFOEXW info{};
    info.cbSize = sizeof info;
    if (!GetMonitorInfoW(monitor, &info)) return TRUE;
    const RECT& r = info.rcMonitor;
    const RECT& w = info.rcWork;
    std::printf("%s %ld,%ld-%ld,%ld work %ld,%ld-%ld,%ld%s\n", Utf8(info.szDevice).c_str(), r.left,
                r.top, r.right, r.bottom, w.left, w.top, w.right, w.bottom,
                (info.dwFlags & MONITORINFOF_PRIMARY) ? " primary" : "");
    return TRUE;
}

int Monitors() {
    EnumDisplayMonitors(nullptr, nullptr, &PrintMonitor, 0);
    const int x = GetSystemMetrics(SM_XVIRTUALSCREEN), y = GetSystemMetrics(SM_YVIRTUALSCREEN);
    std::printf("virtual %d,%d-%d,%d\n", x, y, x + GetSystemMetrics(SM_CXVIRTUALSCREEN),
                y + GetSystemMetrics(SM_CYVIRTUALSCREEN));
    return 0;
}

LRESULT CALLBACK ListenProc(HWND window, UINT msg, WPARAM wparam, LPARAM lparam) {
    if (msg == WM_DISPLAYCHANGE) {
        std::printf("displaychange %u %ux%u\n", static_cast<unsigned>(wparam),
                    static_cast<unsigned>(LOWORD(lparam)), static_cast<unsigned>(HIWORD(lparam)));
        std::fflush(stdout);
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, msg, wparam, lparam);
}

int Listen(const wchar_t* cls, const wchar_t* seconds) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = &ListenProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = cls;
    if (!RegisterClassW(&wc)) return 1;
    // Top-level and hidden, so that FindWindowW finds it as it finds the program's own.
    if (!CreateWindowExW(WS_EX_TOOLWINDOW, cls, L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                         wc.hInstance, nullptr))
        return 1;
    const DWORD until = GetTickCount() + static_cast<DWORD>(Number(seconds) * 1000);
    MSG msg;
    while (static_cast<LONG>(GetTickCount() - until) < 0) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 200, QS_ALLINPUT);
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) return 0;
            DispatchMessageW(&msg);
        }
    }
    return 1;
}

LRESULT CALLBACK FullScreenProc(HWND window, UINT msg, WPARAM wparam, LPARAM lparam) {
    if (msg == WM_DESTROY) PostQuitMessage(0);
    return DefWindowProcW(window, msg, wparam, lparam);
}

// A borderless window over the whole primary monitor in the foreground, as a game or a
// presentation has it, for the given seconds (or until closed).
int FullScreen(const wchar_t* seconds) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = &FullScreenProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    wc.lpszClassName = L"KyrcTestFullScreen";
    if (!RegisterClassW(&wc)) return 1;
    const HWND window = CreateWindowExW(0, wc.lpszClassName, L"full screen", WS_POPUP, 0, 0,
                                        GetSystemMetrics(SM_CXSCREEN),
                                        GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr,
                                        wc.hInstance, nullptr);
    if (!window) return 1;
    ShowWindow(window, SW_SHOW);
    SetForegroundWindow(window);
    std::printf("shown\n");
    std::fflush(stdout);
    const DWORD until = GetTickCount() + static_cast<DWORD>(Number(seconds) * 1000);
    MSG msg;
    while (static_cast<LONG>(GetTickCount() - until) < 0) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 200, QS_ALLINPUT);
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) return 0;
            DispatchMessageW(&msg);
        }
    }
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const std::wstring mode = argc > 1 ? argv[1] : L"";
    if (mode == L"post" && argc == 6) return Post(argv[2], argv[3], argv[4], argv[5]);
    if (mode == L"count" && argc == 3) return Count(argv[2]);
    if (mode == L"wait" && argc == 4) return Wait(argv[2], argv[3], true);
    if (mode == L"gone" && argc == 4) return Wait(argv[2], argv[3], false);
    if (mode == L"tray" && argc == 4) return Tray(argv[2], argv[3]);
    if (mode == L"windows" && argc == 3) return Windows(argv[2]);
    if (mode == L"front" && argc == 2) return Front();
    if (mode == L"box" && argc == 3) return Box(argv[2]);
    if (mode == L"hotkey" && argc == 4) return Hotkey(argv[2], argv[3]);
    if (mode == L"center" && argc == 4) return Center(argv[2], argv[3]);
    if (mode == L"page" && argc == 3) return Page(argv[2]);
    if (mode == L"ok" && argc == 3) return Ok(argv[2]);
    if (mode == L"hold" && argc == 5) return Hold(argv[2], argv[3], argv[4]);
    if (mode == L"repeat" && argc == 7) return Repeat(argv[2], argv[3], argv[4], argv[5], argv[6]);
    if (mode == L"ping" && argc == 4) return Ping(argv[2], argv[3]);
    if (mode == L"handles" && argc == 3) return Handles(argv[2]);
    if (mode == L"procwindows" && argc == 3) return ProcWindows(argv[2], false);
    if (mode == L"list" && argc == 3) return ProcWindows(argv[2], true);
    if (mode == L"displaychange" && argc == 3) return DisplayChange(argv[2]);
    if (mode == L"displaychange" && argc == 6)
        return DisplayChange(argv[2], argv[3], argv[4], argv[5]);
    if (mode == L"monitors" && argc == 2) return Monitors();
    if (mode == L"listen" && argc == 4) return Listen(argv[2], argv[3]);
    if (mode == L"fullscreen" && argc == 3) return FullScreen(argv[2]);
    std::fprintf(stderr,
                 "usage: hostctl post|count|wait|gone|tray|windows|front|box|hotkey|"
                 "center|page|ok|hold|repeat|ping|handles|procwindows|list|"
                 "displaychange|monitors|listen|fullscreen ...\n");
    return 2;
}
