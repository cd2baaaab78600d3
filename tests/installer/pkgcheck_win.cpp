// Test helper for the setup and the uninstaller, on the raw W API so that it shares no code
// with the programs.
//   pkgcheck procs NAME           the full path of every running process whose file is NAME
//   pkgcheck lnk FILE             a shortcut's target, arguments and working folder, one a line
//   pkgcheck folder local|programs  the user's local application data or Start menu programs
//   pkgcheck click TITLE CONTROL  BM_CLICK posted to the control of a window titled TITLE...;
//                                 CONTROL is an ID or the control's text (a page's check box)
//   pkgcheck move TITLE CONTROL X Y  moves the window holding the control (a message box of
//                                 the wizard's, out of the way of a screenshot)
//   pkgcheck texts TITLE          every control of the window titled TITLE..., pages included,
//                                 one a line: its ID, a tab, its text on one line
//   pkgcheck wait TITLE SECONDS   waits until a visible top-level window titled TITLE... exists
//   pkgcheck hold MUTEX SECONDS   holds the named mutex, as a program that does not end would
//   pkgcheck lock FILE SECONDS    keeps the file open, shared with no one
// Output is UTF-8 with LF line ends. Exit status: 0 done, 1 failed or timed out, 2 usage.
#include <windows.h>

#include <shlobj.h>
#include <shobjidl.h>
#include <tlhelp32.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

void PrintLine(const std::wstring& w) {
    std::string out;
    if (!w.empty()) {
        const int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()),
                                          nullptr, 0, nullptr, nullptr);
        out.resize(static_cast<size_t>(n));
        WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), &out[0], n,
                            nullptr, nullptr);
    }
    out += '\n';
    std::fwrite(out.data(), 1, out.size(), stdout);
}

int Procs(const wchar_t* name) {
    const HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snap == INVALID_HANDLE_VALUE) return 1;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snap, &entry); more; more = Process32NextW(snap, &entry)) {
        if (lstrcmpiW(entry.szExeFile, name) != 0) continue;
        const HANDLE process =
            OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID);
        wchar_t path[MAX_PATH * 2] = L"?";
        DWORD size = MAX_PATH * 2;
        if (process) {
            if (!QueryFullProcessImageNameW(process, 0, path, &size)) lstrcpyW(path, L"?");
            CloseHandle(process);
        }
        PrintLine(path);
    }
    CloseHandle(snap);
    return 0;
}

int Lnk(const wchar_t* file) {
    if (FAILED(CoInitialize(nullptr))) return 1;
    int status = 1;
    IShellLinkW* link = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER,
                                   IID_IShellLinkW, reinterpret_cast<void**>(&link)))) {
        IPersistFile* persist = nullptr;
        if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&persist)))) {
            wchar_t target[MAX_PATH] = L"", args[MAX_PATH] = L"", dir[MAX_PATH] = L"";
            // The target as the shell finds it: through the item list, which holds the full
            // Unicode path (the link's plain path may be stored in the ANSI code page).
            PIDLIST_ABSOLUTE item = nullptr;
            if (SUCCEEDED(persist->Load(file, STGM_READ)) && SUCCEEDED(link->GetIDList(&item)) &&
                item && SHGetPathFromIDListW(item, target)) {
                link->GetArguments(args, MAX_PATH);
                link->GetWorkingDirectory(dir, MAX_PATH);
                PrintLine(target);
                PrintLine(args);
                PrintLine(dir);
                status = 0;
            }
            CoTaskMemFree(item);
            persist->Release();
        }
        link->Release();
    }
    CoUninitialize();
    return status;
}

int UserFolder(const std::wstring& which) {
    const int csidl = which == L"local" ? CSIDL_LOCAL_APPDATA
                      : which == L"programs" ? CSIDL_PROGRAMS
                                             : -1;
    wchar_t path[MAX_PATH];
    if (csidl < 0 || FAILED(SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path)))
        return 1;
    PrintLine(path);
    return 0;
}

struct TitleSearch {
    std::wstring prefix;
    std::vector<HWND> found;
};

BOOL CALLBACK MatchTitle(HWND window, LPARAM param) {
    auto* search = reinterpret_cast<TitleSearch*>(param);
    wchar_t text[256] = {};
    GetWindowTextW(window, text, 256);
    if (IsWindowVisible(window) && std::wstring(text).rfind(search->prefix, 0) == 0)
        search->found.push_back(window);
    return TRUE;
}

// The visible top-level windows whose title begins with TITLE (a wizard adds its page's name),
// topmost first: a wizard's message box carries the wizard's title too.
std::vector<HWND> FindTitles(const wchar_t* title) {
    TitleSearch search;
    search.prefix = title;
    EnumWindows(&MatchTitle, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// A control's text as the control holds it: GetWindowText does not ask a window of another
// process, so an edit box filled after its creation would read empty.
std::wstring WindowText(HWND window) {
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 2000, &length))
        return std::wstring();
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXT, length + 1, reinterpret_cast<LPARAM>(&text[0]),
                             SMTO_ABORTIFHUNG, 2000, &copied))
        return std::wstring();
    text.resize(static_cast<size_t>(copied));
    return text;
}

BOOL CALLBACK ListChild(HWND child, LPARAM param) {
    reinterpret_cast<std::vector<HWND>*>(param)->push_back(child);
    return TRUE;
}

// Every window inside WINDOW, the controls of its pages (child dialogs) included.
std::vector<HWND> Descendants(HWND window) {
    std::vector<HWND> children;
    EnumChildWindows(window, &ListChild, reinterpret_cast<LPARAM>(&children));
    return children;
}

// The control named by ID (digits) or by its text, in the first window that has it; by ID
// the window's own controls (the wizard's buttons) before its pages'.
HWND FindControl(const wchar_t* title, const wchar_t* control) {
    wchar_t* end = nullptr;
    const long id = std::wcstol(control, &end, 0);
    const bool by_id = *control != L'\0' && *end == L'\0';
    for (HWND window : FindTitles(title)) {
        if (by_id) {
            if (const HWND own = GetDlgItem(window, static_cast<int>(id))) return own;
        }
        for (HWND child : Descendants(window)) {
            if (by_id ? GetDlgCtrlID(child) == id : WindowText(child) == control) return child;
        }
    }
    return nullptr;
}

int Click(const wchar_t* title, const wchar_t* control) {
    const HWND button = FindControl(title, control);
    return button && PostMessageW(button, BM_CLICK, 0, 0) ? 0 : 1;
}

int Move(const wchar_t* title, const wchar_t* control, const wchar_t* x, const wchar_t* y) {
    const HWND found = FindControl(title, control);
    if (!found) return 1;
    const int left = static_cast<int>(std::wcstol(x, nullptr, 10));
    const int top = static_cast<int>(std::wcstol(y, nullptr, 10));
    return SetWindowPos(GetAncestor(found, GA_ROOT), nullptr, left, top, 0, 0,
                        SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE)
               ? 0
               : 1;
}

int Texts(const wchar_t* title) {
    const std::vector<HWND> windows = FindTitles(title);
    if (windows.empty()) return 1;
    for (HWND child : Descendants(windows.front())) {
        std::wstring text = WindowText(child);
        for (auto& c : text) {
            if (c == L'\r' || c == L'\n') c = L' ';
        }
        PrintLine(std::to_wstring(GetDlgCtrlID(child)) + L"\t" + text);
    }
    return 0;
}

int Wait(const wchar_t* title, const wchar_t* seconds) {
    const DWORD until = GetTickCount() + static_cast<DWORD>(std::wcstol(seconds, nullptr, 10) * 1000);
    while (FindTitles(title).empty()) {
        if (static_cast<LONG>(GetTickCount() - until) >= 0) return 1;
        Sleep(100);
    }
    return 0;
}

int Hold(const wchar_t* mutex, const wchar_t* seconds) {
    const HANDLE handle = CreateMutexW(nullptr, FALSE, mutex);
    if (!handle) return 1;
    Sleep(static_cast<DWORD>(std::wcstol(seconds, nullptr, 10) * 1000));
    CloseHandle(handle);
    return 0;
}

int Lock(const wchar_t* file, const wchar_t* seconds) {
    const HANDLE handle = CreateFileW(file, GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return 1;
    Sleep(static_cast<DWORD>(std::wcstol(seconds, nullptr, 10) * 1000));
    CloseHandle(handle);
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const std::wstring mode = argc > 1 ? argv[1] : L"";
    if (mode == L"procs" && argc == 3) return Procs(argv[2]);
    if (mode == L"lnk" && argc == 3) return Lnk(argv[2]);
    if (mode == L"folder" && argc == 3) return UserFolder(argv[2]);
    if (mode == L"click" && argc == 4) return Click(argv[2], argv[3]);
    if (mode == L"move" && argc == 6) return Move(argv[2], argv[3], argv[4], argv[5]);
    if (mode == L"texts" && argc == 3) return Texts(argv[2]);
    if (mode == L"wait" && argc == 4) return Wait(argv[2], argv[3]);
    if (mode == L"hold" && argc == 4) return Hold(argv[2], argv[3]);
    if (mode == L"lock" && argc == 4) return Lock(argv[2], argv[3]);
    std::fputs(
        "usage: pkgcheck procs NAME | lnk FILE | folder local|programs |"
        " click TITLE CONTROL | move TITLE CONTROL X Y | texts TITLE |"
        " wait TITLE SECONDS | hold MUTEX SECONDS | lock FILE SECONDS\n",
        stderr);
    return 2;
}
