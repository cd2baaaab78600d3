// The wallpaper list's build told to a window: its events posted as messages, so that the
// window's thread takes the list over in its own time.
#pragma once

#include <windows.h>

#include "app/wallpaper_list_build.h"

namespace kyrc {

// WPARAM: the count of pictures found so far.
constexpr UINT WM_WALLPAPERLISTPROGRESS = WM_APP + 0x140;
// A list waits for TakeFinishedList, or the build has ended.
constexpr UINT WM_WALLPAPERLISTREADY = WM_APP + 0x141;

// Events that post those messages (or the ones given) to window from the worker thread. A
// window that is gone by then makes the posts fail, which does no harm.
WallpaperListBuildEvents PostingBuildEvents(HWND window,
                                            UINT progress_message = WM_WALLPAPERLISTPROGRESS,
                                            UINT ready_message = WM_WALLPAPERLISTREADY);

// %LOCALAPPDATA%\ZADAzirodo\list.cache; the folder is made when the list is first kept
// there. "" when the folder cannot be had.
std::string WallpaperListCachePath();

}  // namespace kyrc
