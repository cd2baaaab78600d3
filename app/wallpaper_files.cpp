#include "app/wallpaper_files.h"

#include <cstring>

#include "core/paths.h"

namespace kyrc {

namespace {

// Every entry of the folder, in one pass; a path is the folder as written, one backslash, the
// name.
void ForEachPicture(const DirectoryEnumerator& dir, const std::string& folder, bool jpegEnabled,
                    const std::function<void(const std::string& path)>& onPicture) {
    const std::string prefix = PatternFolder(JoinPath(folder, "*"));
    dir.Enumerate(prefix, [&](const DirectoryEntry& entry) {
        if (!entry.directory && IsWallpaperName(entry.name, jpegEnabled)) {
            onPicture(prefix + entry.name);
        }
    });
}

}  // namespace

std::string PatternFolder(const std::string& pattern) {
    // In UTF-8 neither byte occurs inside a multi-byte character.
    const auto at = pattern.find_last_of("\\:");
    return at == std::string::npos ? std::string() : pattern.substr(0, at + 1);
}

bool IsWallpaperName(const std::string& name, bool jpegEnabled) {
    // At most "JPEG" after the dot: read the last five bytes, folded to upper case.
    char tail[6] = {};
    const std::size_t n = name.size() < 5 ? name.size() : 5;
    for (std::size_t i = 0; i < n; ++i) {
        const char c = name[name.size() - n + i];
        tail[i] = c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
    }
    const auto endsWith = [&](const char* ext, std::size_t length) {
        return n >= length && std::memcmp(tail + n - length, ext, length) == 0;
    };
    if (endsWith(".BMP", 4) || endsWith(".DIB", 4)) return true;
    return jpegEnabled && (endsWith(".JPG", 4) || endsWith(".JPEG", 5));
}

void AddMatchingFiles(const DirectoryEnumerator& dir, const std::string& folder, bool jpegEnabled,
                      std::vector<std::string>& list) {
    ForEachPicture(dir, folder, jpegEnabled, [&](const std::string& path) { list.push_back(path); });
}

void AddMatchingFiles(const DirectoryEnumerator& dir, const std::string& folder, bool jpegEnabled,
                      WallpaperList& list) {
    ForEachPicture(dir, folder, jpegEnabled, [&](const std::string& path) { list.Add(path); });
}

std::vector<std::string> CollectWallpaperFiles(const DirectoryEnumerator& dir,
                                               const std::vector<std::string>& folders,
                                               bool jpegEnabled) {
    std::vector<std::string> found;
    for (const auto& folder : folders) {
        // An empty entry names no folder; searched as it stands it would take the current one.
        if (folder.empty()) continue;
        AddMatchingFiles(dir, folder, jpegEnabled, found);
    }
    return found;
}

void BuildWallpaperList(WallpaperList& list, const DirectoryEnumerator& dir,
                        const std::vector<std::string>& folders, bool jpegEnabled) {
    list.Clear();
    list.Assign(CollectWallpaperFiles(dir, folders, jpegEnabled));
}

}  // namespace kyrc
