#include "app/wallpaper_files.h"

#include <cstring>

#include "core/paths.h"

namespace kyrc {

namespace {

// Every entry of the folder, in one pass; a path is the folder as written, one backslash, the
// name.
void ForEachPicture(const DirectoryEnumerator& dir, const std::string& folder, bool jpeg_enabled,
                    const std::function<void(const std::string& path)>& on_picture) {
    const std::string prefix = PatternFolder(JoinPath(folder, "*"));
    dir.Enumerate(prefix, [&](const DirectoryEntry& entry) {
        if (!entry.directory && IsWallpaperName(entry.name, jpeg_enabled)) {
            on_picture(prefix + entry.name);
        }
    });
}

}  // namespace

std::string PatternFolder(const std::string& pattern) {
    // In UTF-8 neither byte occurs inside a multi-byte character.
    const auto at = pattern.find_last_of("\\:");
    return at == std::string::npos ? std::string() : pattern.substr(0, at + 1);
}

bool IsWallpaperName(const std::string& name, bool jpeg_enabled) {
    // At most "JPEG" after the dot: read the last five bytes, folded to upper case.
    char tail[6] = {};
    const std::size_t n = name.size() < 5 ? name.size() : 5;
    for (std::size_t i = 0; i < n; ++i) {
        const char c = name[name.size() - n + i];
        tail[i] = c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
    }
    const auto ends_with = [&](const char* ext, std::size_t length) {
        return n >= length && std::memcmp(tail + n - length, ext, length) == 0;
    };
    if (ends_with(".BMP", 4) || ends_with(".DIB", 4)) return true;
    return jpeg_enabled && (ends_with(".JPG", 4) || ends_with(".JPEG", 5));
}

void AddMatchingFiles(const DirectoryEnumerator& dir, const std::string& folder, bool jpeg_enabled,
                      std::vector<std::string>& list) {
    ForEachPicture(dir, folder, jpeg_enabled,
                   [&](const std::string& path) { list.push_back(path); });
}

void AddMatchingFiles(const DirectoryEnumerator& dir, const std::string& folder, bool jpeg_enabled,
                      WallpaperList& list) {
    ForEachPicture(dir, folder, jpeg_enabled, [&](const std::string& path) { list.Add(path); });
}

std::vector<std::string> CollectWallpaperFiles(const DirectoryEnumerator& dir,
                                               const std::vector<std::string>& folders,
                                               bool jpeg_enabled) {
    std::vector<std::string> found;
    for (const auto& folder : folders) {
        // An empty entry names no folder; searched as it stands it would take the current one.
        if (folder.empty()) continue;
        AddMatchingFiles(dir, folder, jpeg_enabled, found);
    }
    return found;
}

void BuildWallpaperList(WallpaperList& list, const DirectoryEnumerator& dir,
                        const std::vector<std::string>& folders, bool jpeg_enabled) {
    list.Clear();
    list.Assign(CollectWallpaperFiles(dir, folders, jpeg_enabled));
}

}  // namespace kyrc
