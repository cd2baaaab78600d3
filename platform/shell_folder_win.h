// The shell's folder windows.
#pragma once

#include <string>

namespace kyrc {

// An Explorer window on the file's folder with the file selected; where the shell cannot
// select it, the folder alone. False when no window could be opened. COM must be initialised.
bool ShowFileInFolder(const std::string& path);

}  // namespace kyrc
