/*
 * Turns the build's two callbacks into window messages and gives the cache file's path, or an
 * empty string when there is no local folder.
 */
#include "app/wallpaper_list_build_win.h"

#include "core/paths.h"
#include "platform/app_data_win.h"

namespace kyrc {

WallpaperListBuildEvents PostingBuildEvents(HWND window, UINT progress_message,
                                            UINT ready_message) {
    WallpaperListBuildEvents events;
    // The handle and message number are captured by value, since the callbacks outlive this call.
    events.on_progress = [window, progress_message](std::size_t pictures) {
        PostMessageW(window, progress_message, static_cast<WPARAM>(pictures), 0);
    };
    events.on_ready = [window, ready_message] { PostMessageW(window, ready_message, 0, 0); };
    return events;
}

std::string WallpaperListCachePath() {
    const std::string folder = LocalDataFolder();
    return folder.empty() ? std::string() : JoinPath(folder, "list.cache");
}

}  // namespace kyrc
