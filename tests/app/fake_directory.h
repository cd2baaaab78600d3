// An in-memory folder tree listing each folder's entries in the order they were added, ASCII
// case ignored in folder names as on Windows. Folders have identities and last write times;
// a link leads to another folder, as a junction does, with an index of its own.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/wallpaper_files.h"
#include "core/text.h"

namespace kyrc {

class FakeDirectory : public DirectoryEnumerator {
public:
    // Folders are written with their trailing backslash, as PatternFolder gives them.
    void Add(const std::string& folder, const std::string& name) {
        Entry(folder, name, false);
    }
    // A subfolder entry; the subfolder is a folder of its own.
    void AddFolder(const std::string& folder, const std::string& name) {
        DirectoryEntry& entry = Entry(folder, name, true);
        entry.file_index = Make(folder + name + "\\").id.index;
    }
    // A folder the system keeps to itself (hidden and system).
    void AddSystemFolder(const std::string& folder, const std::string& name) {
        AddFolder(folder, name);
        folders_[UpperAscii(folder)].entries.back().system = true;
    }
    // A junction named name in folder that leads to target.
    void AddLink(const std::string& folder, const std::string& name, const std::string& target) {
        DirectoryEntry& entry = Entry(folder, name, true);
        entry.reparse_point = true;
        links_[UpperAscii(folder + name + "\\")] = UpperAscii(target);
    }
    // The folder and its tree are gone, and its parent's entry with them.
    void Remove(const std::string& folder) {
        const std::string key = UpperAscii(folder);
        for (auto it = folders_.lower_bound(key);
             it != folders_.end() && it->first.compare(0, key.size(), key) == 0;) {
            it = folders_.erase(it);
        }
        const std::string parent = PatternFolder(key.substr(0, key.size() - 1));
        const std::string name = key.substr(parent.size(), key.size() - parent.size() - 1);
        const auto p = folders_.find(parent);
        if (p == folders_.end()) return;
        auto& entries = p->second.entries;
        for (auto e = entries.begin(); e != entries.end(); ++e) {
            if (UpperAscii(e->name) == name) {
                entries.erase(e);
                break;
            }
        }
        p->second.last_write = ++clock_;
    }
    // Something in the folder changed: its time moves on.
    void Touch(const std::string& folder) { Make(folder).last_write = ++clock_; }
    // The folder is there but cannot be opened.
    void Deny(const std::string& folder) { denied_.insert(UpperAscii(folder)); }
    void Clear() {
        folders_.clear();
        links_.clear();
        denied_.clear();
    }

    void Enumerate(const std::string& folder,
                   const std::function<void(const DirectoryEntry&)>& on_entry) const override {
        ReadFolder(folder, [](const FolderInfo&) { return true; }, on_entry);
    }

    bool ReadFolder(const std::string& folder,
                    const std::function<bool(const FolderInfo&)>& on_open,
                    const std::function<void(const DirectoryEntry&)>& on_entry) const override {
        searched.push_back(folder);
        if (on_read) on_read(folder);
        const std::string key = Resolve(folder);
        const auto it = folders_.find(key);
        if (it == folders_.end() || denied_.count(key) != 0) return false;
        FolderInfo info;
        if (know_ids) info = FolderInfo{it->second.id, it->second.last_write};
        if (!on_open(info)) return true;
        // A copy: on_entry may change the tree, as another program may while a folder is read.
        const std::vector<DirectoryEntry> entries = it->second.entries;
        for (auto e : entries) {
            if (!know_ids) e.file_index = 0;
            on_entry(e);
        }
        return true;
    }

    std::uint64_t LastWriteTime(const std::string& folder) const override {
        if (!know_ids) return 0;
        const auto it = folders_.find(Resolve(folder));
        return it == folders_.end() ? kNoFolder : it->second.last_write;
    }

    // Every folder as it was asked for, in order.
    mutable std::vector<std::string> searched;
    // Runs as each folder is asked for, before it is read: may block or change the tree.
    std::function<void(const std::string& folder)> on_read;
    // false: no identities, indexes or times, as an enumerator that knows none.
    bool know_ids = true;

private:
    struct Folder {
        FileId id;
        std::uint64_t last_write = 0;
        std::vector<DirectoryEntry> entries;
    };

    Folder& Make(const std::string& folder) {
        Folder& f = folders_[UpperAscii(folder)];
        if (!f.id.Known()) f = Folder{FileId{7, ++next_index_}, ++clock_, {}};
        return f;
    }
    DirectoryEntry& Entry(const std::string& folder, const std::string& name, bool directory) {
        Folder& f = Make(folder);
        f.last_write = ++clock_;
        DirectoryEntry entry;
        entry.name = name;
        entry.directory = directory;
        entry.file_index = ++next_index_;
        f.entries.push_back(entry);
        return f.entries.back();
    }
    // The path with every link on the way replaced by where it leads.
    std::string Resolve(const std::string& folder) const {
        std::string path = UpperAscii(folder);
        for (int hops = 0; hops < 64; ++hops) {
            bool followed = false;
            for (const auto& link : links_) {
                if (path.compare(0, link.first.size(), link.first) == 0) {
                    path = link.second + path.substr(link.first.size());
                    followed = true;
                    break;
                }
            }
            if (!followed) break;
        }
        return path;
    }

    std::map<std::string, Folder> folders_;
    std::map<std::string, std::string> links_;
    std::set<std::string> denied_;
    std::uint64_t next_index_ = 100;
    std::uint64_t clock_ = 1000;
};

}  // namespace kyrc
