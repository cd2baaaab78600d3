#include "app/wallpaper_files.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <set>
#include <utility>

#include "core/paths.h"
#include "core/text.h"

namespace kyrc {

namespace {

// Thrown out of a folder's read to stop the collection.
struct CollectCancelled {};

// One collection: the folders read, the pictures found, and with subfolders the folders
// already read and those still to read.
class WallpaperCollector {
public:
    WallpaperCollector(const DirectoryEnumerator& dir, const WallpaperSources& sources,
                       const CollectWatch& watch, CollectedWallpapers& found)
        : dir_(dir), sources_(sources), watch_(watch), found_(found) {}

    // Each list folder as written, with its trailing separator.
    void AddFolders(const std::vector<std::string>& prefixes) {
        if (!sources_.subfolders) {
            for (const auto& prefix : prefixes) {
                Check();
                Read(prefix, false);
            }
            return;
        }
        // The list folders first, then their trees level by level, and links only once no
        // plain folder is left: a folder found both ways keeps its plainest path.
        for (const auto& prefix : prefixes) plain_.push_back(Pending{prefix, FileId()});
        while (!plain_.empty() || !links_.empty()) {
            Check();
            std::deque<Pending>& from = plain_.empty() ? links_ : plain_;
            const Pending next = std::move(from.front());
            from.pop_front();
            // A plain subfolder is known by its entry and need not be opened again.
            if (next.hint.Known() && visited_.count(next.hint) != 0) continue;
            Read(next.prefix, true);
        }
    }

private:
    struct Pending {
        std::string prefix;
        FileId hint;  // the folder's identity as its parent's entry gave it
    };

    void Check() {
        if (watch_.cancelled && watch_.cancelled()) throw CollectCancelled();
        if (watch_.progress) watch_.progress(found_.pictures.size());
    }

    // False when the folder was read before under another path.
    bool Visit(const FileId& id, const std::string& prefix) {
        if (id.Known()) return visited_.insert(id).second;
        return visited_paths_.insert(UpperAscii(prefix)).second;
    }

    // Reads one folder; in a tree walk, queues the folders in it.
    void Read(const std::string& prefix, bool tree) {
        FolderStamp stamp;
        stamp.path = prefix;
        std::size_t entries = 0;
        const auto on_open = [&](const FolderInfo& info) {
            stamp.id = info.id;
            stamp.last_write = info.last_write;
            return !tree || Visit(info.id, prefix);
        };
        const auto on_entry = [&](const DirectoryEntry& entry) {
            if (!entry.directory) {
                if (IsWallpaperName(entry.name, sources_.jpeg_enabled, sources_.png_webp_enabled)) {
                    found_.pictures.push_back(prefix + entry.name);
                }
            } else if (tree) {
                Queue(prefix, stamp.id, entry);
            }
            if (++entries % kWatchEntries == 0) Check();
        };
        if (!dir_.ReadFolder(prefix, on_open, on_entry)) {
            stamp.last_write = dir_.LastWriteTime(prefix);
        }
        found_.folders.push_back(std::move(stamp));
    }

    void Queue(const std::string& prefix, const FileId& folder, const DirectoryEntry& entry) {
        if (entry.name == "." || entry.name == ".." || entry.system) return;
        Pending sub{prefix + entry.name + "\\", FileId()};
        if (entry.reparse_point) {
            // Where links lead can only be told apart by the folders' own identities.
            if (folder.Known()) links_.push_back(std::move(sub));
            return;
        }
        if (folder.Known() && entry.file_index != 0) {
            sub.hint = FileId{folder.volume, entry.file_index};
        }
        plain_.push_back(std::move(sub));
    }

    const DirectoryEnumerator& dir_;
    const WallpaperSources& sources_;
    const CollectWatch& watch_;
    CollectedWallpapers& found_;
    std::deque<Pending> plain_;
    std::deque<Pending> links_;
    std::set<FileId> visited_;
    std::set<std::string> visited_paths_;
};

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

bool WallpaperSources::operator==(const WallpaperSources& other) const {
    return folders == other.folders && jpeg_enabled == other.jpeg_enabled &&
           png_webp_enabled == other.png_webp_enabled && subfolders == other.subfolders;
}

std::string PatternFolder(const std::string& pattern) {
    // In UTF-8 neither byte occurs inside a multi-byte character.
    const auto at = pattern.find_last_of("\\:");
    return at == std::string::npos ? std::string() : pattern.substr(0, at + 1);
}

bool IsWallpaperName(const std::string& name, bool jpeg_enabled, bool png_webp_enabled) {
    // At most "JPEG" or "WEBP" after the dot: read the last five bytes, folded to upper case.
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
    if (jpeg_enabled && (ends_with(".JPG", 4) || ends_with(".JPEG", 5))) return true;
    return png_webp_enabled && (ends_with(".PNG", 4) || ends_with(".WEBP", 5));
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

bool CollectWallpaperFiles(const DirectoryEnumerator& dir, const WallpaperSources& sources,
                           CollectedWallpapers& found, const CollectWatch& watch) {
    std::vector<std::string> prefixes;
    for (const auto& folder : sources.folders) {
        // An empty entry names no folder; searched as it stands it would take the current one.
        if (!folder.empty()) prefixes.push_back(PatternFolder(JoinPath(folder, "*")));
    }
    WallpaperCollector collector(dir, sources, watch, found);
    try {
        collector.AddFolders(prefixes);
    } catch (const CollectCancelled&) {
        return false;
    }
    return true;
}

std::vector<std::string> CollectWallpaperFiles(const DirectoryEnumerator& dir,
                                               const std::vector<std::string>& folders,
                                               bool jpeg_enabled) {
    WallpaperSources sources;
    sources.folders = folders;
    sources.jpeg_enabled = jpeg_enabled;
    CollectedWallpapers found;
    CollectWallpaperFiles(dir, sources, found);
    return std::move(found.pictures);
}

void BuildWallpaperList(WallpaperList& list, const DirectoryEnumerator& dir,
                        const WallpaperSources& sources) {
    CollectedWallpapers found;
    CollectWallpaperFiles(dir, sources, found);
    list.Clear();
    list.Assign(std::move(found.pictures));
}

void BuildWallpaperList(WallpaperList& list, const DirectoryEnumerator& dir,
                        const std::vector<std::string>& folders, bool jpeg_enabled) {
    WallpaperSources sources;
    sources.folders = folders;
    sources.jpeg_enabled = jpeg_enabled;
    BuildWallpaperList(list, dir, sources);
}

}  // namespace kyrc
