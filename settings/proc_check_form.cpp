/*
 * Keeps a sorted list of program names, filled from the registry, the running processes or a
 * chosen file. Names from paths and from the process snapshot are cut to the file name and
 * upper-cased; stored items go in as they are read. CheckProcList passes its edits on to
 * SortedItems, which finds each item's place.
 */
#include "settings/proc_check_form.h"

#include <algorithm>

#include "core/errors.h"
#include "core/paths.h"
#include "core/text.h"
#include "settings/settings_store.h"

namespace kyrc {

std::string ProgramName(const std::string& path) {
    return UpperAscii(ExtractFileName(path));
}

// Sorts without regard to ASCII case; items that differ in case alone fall back to a plain
// comparison, so "ABC" comes before "abc" whatever the order of insertion.
bool ListOrderLess(const std::string& a, const std::string& b) {
    const std::string ua = UpperAscii(a);
    const std::string ub = UpperAscii(b);
    return ua != ub ? ua < ub : a < b;
}

int SortedItems::Add(const std::string& item) {
    // The binary search needs items_ to be in this order already. An equal item goes after those
    // present.
    const auto at = std::upper_bound(items_.begin(), items_.end(), item, ListOrderLess);
    const int index = static_cast<int>(at - items_.begin());
    items_.insert(at, item);
    return index;
}

int SortedItems::IndexOf(const std::string& text) const {
    for (size_t i = 0; i < items_.size(); ++i)
        if (SameTextAscii(items_[i], text)) return static_cast<int>(i);
    return -1;
}

void SortedItems::Delete(int index) {
    if (index >= 0 && index < Count()) items_.erase(items_.begin() + index);
}

SortedItems ListRunningProcesses(TToolHelp& tool_help) {
    SortedItems running;
    ProcessEntry entry;
    ProcessSnapshot snapshot = tool_help.FirstProcess(entry);
    if (!snapshot) return running;
    // The first entry arrives together with the snapshot, so it is added before the next one is
    // asked for.
    do {
        running.Add(ProgramName(entry.exe_file));
    } while (tool_help.NextProcess(snapshot, entry));
    return running;
}

void CheckProcList::Load(Registry& registry) {
    list_.Clear();
    try {
        SetItems(LoadProcessList(registry));
    } catch (const ERegistryException&) {
        // A value we cannot read gives the default, as a missing one does; the error is told.
        SetItems(SplitList(kDefaultProcessList));
        throw;
    }
}

void CheckProcList::SetItems(const std::vector<std::string>& items) {
    list_.Clear();
    for (const std::string& item : items) list_.Add(item);
}

void CheckProcList::Save(Registry& registry) const { SaveProcessList(registry, list_.Items()); }

// The comparison ignores ASCII case; -1 means the name was already there and nothing was added.
int CheckProcList::AddRunning(const std::string& name) {
    if (list_.IndexOf(name) >= 0) return -1;
    return list_.Add(name);
}

int CheckProcList::AddFile(const std::string& path) { return list_.Add(ProgramName(path)); }

bool CheckProcList::Delete(int index) {
    if (index < 0 || index >= list_.Count()) return false;
    list_.Delete(index);
    return true;
}

}  // namespace kyrc
