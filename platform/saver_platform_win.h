// What the screen saver detector asks of the system, through user32 and kernel32.
#pragma once

#include "platform/saver_platform.h"

namespace kyrc {

// Stateless, lives for the whole run. With SystemWindows(): TSsdetect(SystemWindows(),
// SystemSaverPlatform()).
const SaverPlatform& SystemSaverPlatform();

}  // namespace kyrc
