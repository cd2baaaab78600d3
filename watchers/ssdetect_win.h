// The screen saver detector's view of the system through user32 and kernel32.
#pragma once

#include "watchers/ssdetect.h"

namespace kyrc {

// Stateless, lives for the whole run. With SystemWindows(): TSsdetect(SystemWindows(),
// SystemSaverPlatform()).
const SaverPlatform& SystemSaverPlatform();

}  // namespace kyrc
