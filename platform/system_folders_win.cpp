/*
 * Asks Windows for folders and paths through the W functions, reading each answer into a wide
 * buffer and narrowing it to UTF-8. The Windows directory, the temporary folder and absolute paths
 * share one helper that retries once with a larger buffer. Environment expansion and the program
 * path run their own buffers, because their calls report lengths in other ways. Nothing is kept
 * between calls.
 */
#include "platform/system_folders_win.h"

#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include <vector>

#include "platform/handles_win.h"
#include "platform/text_win.h"

namespace kyrc {

namespace {

constexpr DWORD kBuffer = MAX_PATH;

// Calls a "fill this buffer" function of the system, growing the buffer when it reports
// that more is needed. get(buffer, size) returns the characters written without the zero,
// or the size needed with it, or 0 on failure.
template <typename Get>
bool Fetch(Get get, std::wstring& out) {
    std::vector<wchar_t> buffer(kBuffer);
    DWORD n = get(buffer.data(), static_cast<DWORD>(buffer.size()));
    // A result below the buffer size is a finished text; otherwise it is the size needed. With 260
    // units, a path of 260 characters reports 261, the buffer grows to 262 and the second call
    // returns 260.
    if (n >= buffer.size()) {
        buffer.resize(n + 1);
        n = get(buffer.data(), static_cast<DWORD>(buffer.size()));
        // The value may have grown between the two calls; a second miss counts as failure instead
        // of looping.
        if (n >= buffer.size()) return false;
    }
    if (n == 0) return false;
    out.assign(buffer.data(), n);
    return true;
}

}  // namespace

bool Win32SystemFolders::WindowsDirectory(std::string& path) const {
    std::wstring wide;
    if (!Fetch([](wchar_t* b, DWORD n) { return GetWindowsDirectoryW(b, n); }, wide)) return false;
    path = Narrow(wide);
    return true;
}

std::string Win32SystemFolders::ExpandEnvironment(const std::string& text) const {
    const std::wstring source = Widen(text);
    std::vector<wchar_t> buffer(kBuffer);
    DWORD n = ExpandEnvironmentStringsW(source.c_str(), buffer.data(),
                                        static_cast<DWORD>(buffer.size()));
    // Unlike in Fetch, the count includes the zero on success too, so n equal to the buffer size
    // still fits.
    if (n > buffer.size()) {
        buffer.resize(n);
        n = ExpandEnvironmentStringsW(source.c_str(), buffer.data(),
                                      static_cast<DWORD>(buffer.size()));
    }
    // n counts the terminating zero.
    if (n == 0 || n > buffer.size()) return text;
    return Narrow(std::wstring(buffer.data(), n - 1));
}

std::string Win32SystemFolders::TempPath() const {
    std::wstring wide;
    if (!Fetch([](wchar_t* b, DWORD n) { return GetTempPathW(n, b); }, wide)) return std::string();
    return Narrow(wide);
}

std::string Win32SystemFolders::FullPath(const std::string& path) const {
    if (path.empty()) return std::string();
    const std::wstring source = Widen(path);
    std::wstring wide;
    if (!Fetch([&source](wchar_t* b, DWORD n) {
            return GetFullPathNameW(source.c_str(), n, b, nullptr);
        }, wide))
        return std::string();
    return Narrow(wide);
}

std::string Win32SystemFolders::Known(KnownFolder folder) const {
    const KNOWNFOLDERID& id = folder == KnownFolder::Pictures ? FOLDERID_Pictures
                                                              : FOLDERID_LocalAppData;
    PWSTR raw = nullptr;
    const HRESULT hr = SHGetKnownFolderPath(id, 0, nullptr, &raw);
    const CoTaskMemory<PWSTR> path(raw);  // freed even when the call fails
    if (FAILED(hr) || !raw) return std::string();
    // Trimming stops at three characters, so a drive root such as "D:\" keeps its backslash; "D:"
    // would mean that drive's current folder.
    std::string text = Narrow(raw);
    while (text.size() > 3 && text.back() == '\\') text.pop_back();
    return text;
}

std::string Win32SystemFolders::ProgramPath() const {
    std::vector<wchar_t> buffer(kBuffer);
    for (;;) {
        // This call does not tell the size needed: a path that is cut returns the buffer size
        // itself. The buffer therefore doubles, 260, 520, 1040, until n stays below it.
        const DWORD n = GetModuleFileNameW(nullptr, buffer.data(),
                                           static_cast<DWORD>(buffer.size()));
        if (n == 0) return std::string();
        if (n < buffer.size()) return Narrow(std::wstring(buffer.data(), n));
        buffer.resize(buffer.size() * 2);  // cut to the buffer: a longer one
    }
}

}  // namespace kyrc
