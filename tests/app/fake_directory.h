// An in-memory folder tree listing each folder's entries in the order they were added, ASCII
// case ignored in folder names as on Windows.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "app/wallpaper_files.h"
#include "core/text.h"

namespace kyrc {

class FakeDirectory : public DirectoryEnumerator {
public:
    // folder is written with its trailing backslash, as PatternFolder gives it.
    void Add(const std::string& folder, const std::string& name) {
        folders_[UpperAscii(folder)].push_back({name, false});
    }
    void AddFolder(const std::string& folder, const std::string& name) {
        folders_[UpperAscii(folder)].push_back({name, true});
    }
    void Clear() { folders_.clear(); }

    void Enumerate(const std::string& folder,
                   const std::function<void(const DirectoryEntry&)>& on_entry) const override {
        searched.push_back(folder);
        const auto it = folders_.find(UpperAscii(folder));
        if (it == folders_.end()) return;
        for (const auto& e : it->second) on_entry(e);
    }

    mutable std::vector<std::string> searched;

private:
    std::map<std::string, std::vector<DirectoryEntry>> folders_;
};

}  // namespace kyrc
