// Path helpers shared by the settings, the wallpaper list and the picture preparation.
#pragma once

#include <cstddef>
#include <string>

namespace kyrc {

// Joins folder and name with exactly one backslash between them; an empty folder gives name.
// Nothing else is normalised. In UTF-8 a backslash byte is always a backslash.
std::string JoinPath(const std::string& folder, const std::string& name);

// The part after the last backslash, slash or colon.
std::string ExtractFileName(const std::string& path);

// The extension with its dot ("" when none), as the part of the file name from its last dot.
std::string ExtractFileExt(const std::string& path);

// A path that names its drive and its folder from the root ("C:\x", "\\server\share");
// "\x" and "C:x" depend on the current drive or folder.
bool IsAbsolutePath(const std::string& path);

// The converted JPEG's bitmap in the temporary folder.
constexpr const char* kTempBitmapName = "WALL.BMP";

// The longest wallpaper path the system holds, in UTF-16 units (MAX_PATH less the zero). A
// longer one is cut there without a word, and the cut path names another file.
constexpr std::size_t kMaxWallpaperPath = 259;
bool FitsWallpaperPath(const std::string& file_name);

}  // namespace kyrc
