// The process snapshot: running processes entry by entry, and a list of their file names.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/process_snapshot.h"
#include "watchers/list_box_sink.h"

namespace kyrc {

class TToolHelp {
public:
    // functions: the bound snapshot functions, null when the system lacks them.
    explicit TToolHelp(std::unique_ptr<ToolHelpFunctions> functions);
    ~TToolHelp();
    TToolHelp(const TToolHelp&) = delete;
    TToolHelp& operator=(const TToolHelp&) = delete;

    // True when all snapshot functions were bound.
    bool Available() const { return functions_ != nullptr; }

    // Takes a snapshot and reads its first entry; an empty snapshot when there is none
    // (entry is then not valid).
    ProcessSnapshot FirstProcess(ProcessEntry& entry);
    // Reads the next entry; false at the end or on failure. Never closes the snapshot.
    bool NextProcess(const ProcessSnapshot& snapshot, ProcessEntry& entry);

    // The list box filled with the file names of the running processes; not owned.
    ListBoxSink* ProcessListDisp() const { return list_; }
    // Stores the reference and fills a non-null list box at once.
    void SetProcessListDisp(ListBoxSink* list);
    void RefreshProcessList();
    // The owner's removal notice: forgets the list box when it is the one referred to.
    void Notification(const ListBoxSink* removed);

private:
    void FillList();

    std::unique_ptr<ToolHelpFunctions> functions_;
    ListBoxSink* list_ = nullptr;
};

// True when one of the running programs has a file name (the part of its executable path after
// the last backslash or colon) equal to one of the monitored names, ignoring case. A monitored
// name with a folder part never matches. No snapshot: nothing runs.
bool MonitoredProgramRuns(TToolHelp& tool_help, const std::vector<std::string>& monitored);

}  // namespace kyrc
