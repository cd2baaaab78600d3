/*
 * String work on Windows paths: nothing here touches the disk, and the text is converted only to
 * count its length in UTF-16 units.
 */
#include "core/paths.h"

#include "core/text.h"

namespace kyrc {

std::string JoinPath(const std::string& folder, const std::string& name) {
    std::string result = folder;
    if (!result.empty() && result.back() != '\\') result += '\\';
    return result + name;
}

std::string ExtractFileName(const std::string& path) {
    // The colon counts as a separator too, so "C:x.bmp" gives "x.bmp"; a path ending in a
    // separator gives "".
    const auto at = path.find_last_of("\\/:");
    return at == std::string::npos ? path : path.substr(at + 1);
}

std::string ExtractFileExt(const std::string& path) {
    // Searching the file name alone keeps a folder's dot out of it: "C:\a.b\c" has no extension.
    const std::string name = ExtractFileName(path);
    const auto dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

bool IsAbsolutePath(const std::string& path) {
    const auto separator = [](char c) { return c == '\\' || c == '/'; };
    if (path.size() >= 2 && separator(path[0]) && separator(path[1])) return true;
    const bool letter = !path.empty() && ((path[0] >= 'A' && path[0] <= 'Z') ||
                                          (path[0] >= 'a' && path[0] <= 'z'));
    return letter && path.size() >= 3 && path[1] == ':' && separator(path[2]);
}

bool FitsWallpaperPath(const std::string& file_name) {
    return Utf8ToUtf16(file_name).size() <= kMaxWallpaperPath;
}

}  // namespace kyrc
