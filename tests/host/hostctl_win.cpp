// Test helper: looks for KYRC's windows and posts them the messages the system or the shell
// would send, on the raw W API so that it shares no code with the program.
//   hostctl post CLASS MSG WPARAM LPARAM   PostMessageW to the top-level window of CLASS
//   hostctl count TITLE                    prints how many visible top-level windows have TITLE
//   hostctl wait CLASS SECONDS             waits until a window of CLASS exists
//   hostctl gone CLASS SECONDS             waits until no window of CLASS exists
//   hostctl tray CLASS ID                  prints "present" when the shell knows icon ID of
//                                          the window of CLASS, else "absent"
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

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const std::wstring mode = argc > 1 ? argv[1] : L"";
    if (mode == L"post" && argc == 6) return Post(argv[2], argv[3], argv[4], argv[5]);
    if (mode == L"count" && argc == 3) return Count(argv[2]);
    if (mode == L"wait" && argc == 4) return Wait(argv[2], argv[3], true);
    if (mode == L"gone" && argc == 4) return Wait(argv[2], argv[3], false);
    if (mode == L"tray" && argc == 4) return Tray(argv[2], argv[3]);
    std::fprintf(stderr, "usage: hostctl post|count|wait|gone|tray ...\n");
    return 2;
}
