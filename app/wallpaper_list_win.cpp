#include "app/wallpaper_list_win.h"

#include <windows.h>

#include <string>

#include "platform/text_win.h"

namespace kyrc {

int CompareUserLocale(const std::string& a, const std::string& b) {
    const std::wstring wa = Widen(a);
    const std::wstring wb = Widen(b);
    const int r = CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, wa.c_str(),
                                 static_cast<int>(wa.size()), wb.c_str(),
                                 static_cast<int>(wb.size()));
    if (r == 0) return wa.compare(wb) < 0 ? -1 : (wa == wb ? 0 : 1);  // the call failed
    return r - CSTR_EQUAL;
}

std::string UserLocaleSortKey(const std::string& path) {
    if (path.empty()) return std::string();  // sorts first, as the comparison has it
    const std::wstring w = Widen(path);
    const DWORD flags = LCMAP_SORTKEY | NORM_IGNORECASE;
    const int size = static_cast<int>(w.size());
    // With LCMAP_SORTKEY the destination is a byte buffer and its size is counted in bytes.
    // Most keys fit the buffer on the stack, so one call makes them.
    alignas(4) char buffer[1024];
    int bytes = LCMapStringW(LOCALE_USER_DEFAULT, flags, w.c_str(), size,
                             reinterpret_cast<LPWSTR>(buffer), sizeof buffer);
    if (bytes > 0) return std::string(buffer, static_cast<std::size_t>(bytes - 1));
    bytes = LCMapStringW(LOCALE_USER_DEFAULT, flags, w.c_str(), size, nullptr, 0);
    std::string key(bytes > 0 ? static_cast<std::size_t>(bytes) : 0, '\0');
    if (bytes <= 0 || LCMapStringW(LOCALE_USER_DEFAULT, flags, w.c_str(), size,
                                   reinterpret_cast<LPWSTR>(&key[0]), bytes) != bytes) {
        return "\xFF" + path;  // no key: after every real one, by its bytes
    }
    key.pop_back();  // the terminating zero
    return key;
}

PathCollation UserLocaleCollation() {
    // The locale's number names the order: a list sorted under another locale is not reused.
    return PathCollation{CompareUserLocale, UserLocaleSortKey,
                         "user locale " + std::to_string(GetUserDefaultLCID())};
}

}  // namespace kyrc
