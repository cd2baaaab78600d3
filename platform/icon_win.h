// Icons of the system for TIcon.
#pragma once

#include <windows.h>

#include <memory>

#include "core/icon.h"

namespace kyrc {

// Takes over an icon handle (DestroyIcon when the last copy goes) or, with owned false, only
// refers to a shared one such as LoadIconW(nullptr, IDI_APPLICATION).
std::shared_ptr<const IconImage> IconImageFromHandle(HICON icon, bool owned);

// An icon resource of the module at the given size (0, 0: the system's small icon size);
// nullptr when it cannot be loaded.
std::shared_ptr<const IconImage> LoadIconImage(HINSTANCE instance, const wchar_t* name,
                                               int width = 0, int height = 0);

}  // namespace kyrc
