/*
 * Walks the running processes through the bound snapshot functions. FirstProcess takes a snapshot
 * and fills the first entry, and NextProcess moves on from there. Filling the list box and
 * searching for monitored names both loop this way until NextProcess gives false, and both end
 * early on an empty snapshot.
 */
#include "watchers/toolhelp.h"

#include <utility>

#include "core/paths.h"
#include "core/text.h"

namespace kyrc {

TToolHelp::TToolHelp(std::unique_ptr<ToolHelpFunctions> functions)
    : functions_(std::move(functions)) {}

TToolHelp::~TToolHelp() = default;

ProcessSnapshot TToolHelp::FirstProcess(ProcessEntry& entry) {
    if (!functions_) return ProcessSnapshot();
    SnapshotId id = 0;
    if (!functions_->CreateSnapshot(id)) return ProcessSnapshot();
    // Owned from here on, so a failing first read closes it too. Its traits hold a plain pointer
    // to the functions, so the snapshot must not outlive this object.
    ProcessSnapshot snapshot(id, SnapshotTraits{functions_.get()});
    entry = ProcessEntry();
    if (!functions_->First(id, entry)) return ProcessSnapshot();  // closes the one taken
    return snapshot;
}

bool TToolHelp::NextProcess(const ProcessSnapshot& snapshot, ProcessEntry& entry) {
    return functions_ && snapshot && functions_->Next(snapshot.Get(), entry);
}

void TToolHelp::SetProcessListDisp(ListBoxSink* list) {
    list_ = list;
    if (list_) FillList();
}

void TToolHelp::RefreshProcessList() { SetProcessListDisp(list_); }

void TToolHelp::Notification(const ListBoxSink* removed) {
    if (removed && removed == list_) list_ = nullptr;
}

void TToolHelp::FillList() {
    ListBoxSink& list = *list_;
    ProcessEntry entry;
    ProcessSnapshot snapshot = FirstProcess(entry);
    // Ends the update before the snapshot closes, also when adding an item throws.
    struct UpdateScope {
        ListBoxSink& list;
        explicit UpdateScope(ListBoxSink& l) : list(l) { list.BeginUpdate(); }
        ~UpdateScope() { list.EndUpdate(); }
    } scope(list);
    // Cleared before the snapshot is tested, so that a failed one leaves an empty list and not the
    // old names.
    list.Clear();
    if (!snapshot) return;
    // FirstProcess has already filled the entry, so it is used before the next one is read.
    do {
        list.Add(ExtractFileName(entry.exe_file));
    } while (NextProcess(snapshot, entry));
}

bool MonitoredProgramRuns(TToolHelp& tool_help, const std::vector<std::string>& monitored) {
    if (monitored.empty()) return false;
    ProcessEntry entry;
    ProcessSnapshot snapshot = tool_help.FirstProcess(entry);
    if (!snapshot) return false;
    do {
        // C:\Games\Play.exe becomes PLAY.EXE here and matches a monitored play.exe.
        const std::string name = UpperAscii(ExtractFileName(entry.exe_file));
        for (const auto& m : monitored) {
            if (SameTextAscii(m, name)) return true;
        }
    } while (tool_help.NextProcess(snapshot, entry));
    return false;
}

}  // namespace kyrc
