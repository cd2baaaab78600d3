// The settings dialog's pickers: the shell's folder browser and the picture open dialog with
// its preview pane.
#pragma once

#include <windows.h>

#include <string>

namespace kyrc {

// The shell's folder browser over the whole namespace, file-system folders only: path holds
// the folder it opens at on entry ("": none preselected) and the chosen folder on success.
// False when cancelled.
bool BrowseForFolder(HWND owner, const std::string& title, std::string& path);

// The picture open dialog with a preview: path holds the previous file name on entry and the
// chosen file on success. False when cancelled.
bool OpenPictureFile(HWND owner, const std::string& title, std::string& path);

}  // namespace kyrc
