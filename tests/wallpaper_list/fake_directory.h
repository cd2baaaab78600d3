// An in-memory folder tree answering wildcard searches the way FindFirstFile does:
// '*' and '?' over the long name or the short name, ASCII case ignored.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "app/wallpaper_files.h"
#include "core/text.h"

namespace kyrc {

// Folders are keyed by their upper-cased path, while entries keep their spelling and are reported
// in the order they were added.
class FakeDirectory : public DirectoryEnumerator {
public:
    struct Entry {
        std::string name;
        std::string shortName;  // "" when the long name is already 8.3
        bool directory;
    };

    // folder is written with its trailing backslash, as a pattern's folder part.
    void Add(const std::string& folder, const std::string& name,
             const std::string& shortName = {}, bool directory = false) {
        folders_[UpperAscii(folder)].push_back({name, shortName, directory});
    }
    void AddFolder(const std::string& folder, const std::string& name) {
        Add(folder, name, {}, true);
    }
    void Clear() { folders_.clear(); }

    void Enumerate(const std::string& pattern,
                   const std::function<void(const DirectoryEntry&)>& onEntry) const override {
        // Recorded before the lookup, so searches of unknown folders are listed too; those report
        // no entries and raise no error.
        searched.push_back(pattern);
        const std::string folder = PatternFolder(pattern);
        const std::string mask = UpperAscii(pattern.substr(folder.size()));
        const auto it = folders_.find(UpperAscii(folder));
        if (it == folders_.end()) return;
        for (const auto& e : it->second) {
            // An entry that matches by both names is still reported once, and under its long name.
            // With the short name "PHOTO~1.BMP", "photo.bmpx" is found by "*.bmp".
            if (Match(mask, UpperAscii(e.name)) ||
                (!e.shortName.empty() && Match(mask, UpperAscii(e.shortName)))) {
                onEntry(DirectoryEntry{e.name, e.directory});
            }
        }
    }

    // Mutable because Enumerate is const; Clear does not empty it.
    mutable std::vector<std::string> searched;

private:
    // Both arguments must already be upper case. On a mismatch the last '*' takes one more
    // character and matching resumes behind it. For "*.BMP" and "A.B.BMP", the '*' first takes
    // "A", then ".B" matches but 'M' meets '.', so it grows until it holds "A.B" and the rest
    // fits.
    static bool Match(const std::string& mask, const std::string& name) {
        std::size_t m = 0, n = 0, star = std::string::npos, resume = 0;
        while (n < name.size()) {
            if (m < mask.size() && (mask[m] == '?' || mask[m] == name[n])) {
                ++m;
                ++n;
            } else if (m < mask.size() && mask[m] == '*') {
                star = m++;
                resume = n;
            } else if (star != std::string::npos) {
                m = star + 1;
                n = ++resume;
            } else {
                return false;
            }
        }
        while (m < mask.size() && mask[m] == '*') ++m;
        // Mask characters left over mean the name was too short: "A?" does not match "A".
        return m == mask.size();
    }

    std::map<std::string, std::vector<Entry>> folders_;
};

}  // namespace kyrc
