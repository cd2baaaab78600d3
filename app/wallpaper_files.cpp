#include "app/wallpaper_files.h"

#include "core/paths.h"

namespace kyrc {

std::string PatternFolder(const std::string& pattern) {
    // In UTF-8 neither byte occurs inside a multi-byte character.
    const auto at = pattern.find_last_of("\\:");
    return at == std::string::npos ? std::string() : pattern.substr(0, at + 1);
}

void AddMatchingFiles(const DirectoryEnumerator& dir, const std::string& pattern,
                      std::vector<std::string>& list) {
    const std::string folder = PatternFolder(pattern);
    dir.Enumerate(pattern, [&](const std::string& name) { list.push_back(folder + name); });
}

void AddMatchingFiles(const DirectoryEnumerator& dir, const std::string& pattern,
                      WallpaperList& list) {
    const std::string folder = PatternFolder(pattern);
    dir.Enumerate(pattern, [&](const std::string& name) { list.Add(folder + name); });
}

std::vector<std::string> WallpaperPatterns(bool jpegEnabled) {
    if (jpegEnabled) return {"*.BMP", "*.DIB", "*.JPG", "*.JPEG"};
    return {"*.BMP", "*.DIB"};
}

std::vector<std::string> CollectWallpaperFiles(const DirectoryEnumerator& dir,
                                               const std::vector<std::string>& folders,
                                               bool jpegEnabled) {
    const std::vector<std::string> patterns = WallpaperPatterns(jpegEnabled);
    std::vector<std::string> found;
    for (const auto& folder : folders) {
        // An empty entry names no folder; searched as it stands it would take the current one.
        if (folder.empty()) continue;
        for (const auto& name : patterns) AddMatchingFiles(dir, JoinPath(folder, name), found);
    }
    return found;
}

void BuildWallpaperList(WallpaperList& list, const DirectoryEnumerator& dir,
                        const std::vector<std::string>& folders, bool jpegEnabled) {
    list.Clear();
    list.Assign(CollectWallpaperFiles(dir, folders, jpegEnabled));
}

}  // namespace kyrc
