// Path helpers shared by the settings, the wallpaper list and the picture preparation.
#pragma once

#include <string>

namespace kyrc {

// Joins folder and name with exactly one backslash between them; an empty folder gives name.
// Nothing else is normalised. In UTF-8 a backslash byte is always a backslash.
std::string JoinPath(const std::string& folder, const std::string& name);

// The part after the last backslash, slash or colon.
std::string ExtractFileName(const std::string& path);

// The extension with its dot ("" when none), as the part of the file name from its last dot.
std::string ExtractFileExt(const std::string& path);

}  // namespace kyrc
