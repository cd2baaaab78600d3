#include "app/wallpaper_list_build_win.h"

#include <shlobj.h>

#include "platform/text_win.h"

namespace kyrc {

WallpaperListBuildEvents PostingBuildEvents(HWND window, UINT progress_message,
                                            UINT ready_message) {
    WallpaperListBuildEvents events;
    events.on_progress = [window, progress_message](std::size_t pictures) {
        PostMessageW(window, progress_message, static_cast<WPARAM>(pictures), 0);
    };
    events.on_ready = [window, ready_message] { PostMessageW(window, ready_message, 0, 0); };
    return events;
}

std::string WallpaperListCachePath() {
    wchar_t base[MAX_PATH];
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA | CSIDL_FLAG_CREATE, nullptr,
                                SHGFP_TYPE_CURRENT, base))) {
        return std::string();
    }
    const std::wstring folder = std::wstring(base) + L"\\ZADAzirodo";
    if (!CreateDirectoryW(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
        return std::string();
    }
    return Narrow(folder) + "\\list.cache";
}

}  // namespace kyrc
