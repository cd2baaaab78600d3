// The monitored-programs dialog's lists without the dialog: the monitored list CheckProcList
// with its load, save and editing rules, and the running programs of a snapshot.
#pragma once

#include <string>
#include <vector>

#include "core/registry.h"
#include "watchers/toolhelp.h"

namespace kyrc {

// The file-name part of a path (after the last backslash, slash or drive colon), upper-cased
// in ASCII: "c:\tools\myapp.exe" -> "MYAPP.EXE".
std::string ProgramName(const std::string& path);

// List-box order: ASCII letters without regard to case, then the exact text.
bool ListOrderLess(const std::string& a, const std::string& b);

// A sorted list box's items.
class SortedItems {
public:
    const std::vector<std::string>& Items() const { return items_; }
    int Count() const { return static_cast<int>(items_.size()); }
    // Inserts in sorted order (after equal items) and returns the index.
    int Add(const std::string& item);
    // Index of an item equal to text, ASCII letters without regard to case; -1 when none.
    int IndexOf(const std::string& text) const;
    void Delete(int index);
    void Clear() { items_.clear(); }

private:
    std::vector<std::string> items_;
};

// The upper-cased file names of the running processes, sorted; empty without a snapshot.
// Two copies of one program give two items.
SortedItems ListRunningProcesses(TToolHelp& tool_help);

// CheckProcList and its rules. Every change reports the index it touched, so that a list box
// mirroring it can follow.
class CheckProcList {
public:
    const std::vector<std::string>& Items() const { return list_.Items(); }

    // Clears, then the stored list (or the default), as stored. A store error propagates with
    // the default list in place.
    void Load(Registry& registry);
    // The items of a list read with the other settings, in sorted order.
    void SetItems(const std::vector<std::string>& items);
    void Save(Registry& registry) const;

    // "->": the selected running program, unless an equal entry is there already; the new
    // index, or -1 when nothing was added.
    int AddRunning(const std::string& name);
    // A file chosen in the file dialog: its upper-cased file name, even when listed already.
    int AddFile(const std::string& path);
    // False when index names no item.
    bool Delete(int index);

private:
    SortedItems list_;
};

}  // namespace kyrc
