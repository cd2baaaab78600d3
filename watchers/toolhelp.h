// The process snapshot: running processes entry by entry, and a list of their file names.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/unique_handle.h"
#include "watchers/list_box_sink.h"

namespace kyrc {

struct ProcessEntry {
    std::uint32_t process_id = 0;
    std::string exe_file;  // UTF-8; at most 260 UTF-16 units in the system's record
};

using SnapshotId = std::uintptr_t;

// The system's snapshot functions, bound by name (the Win32 layer binds them from kernel32).
class ToolHelpFunctions {
public:
    virtual ~ToolHelpFunctions() = default;
    // False when no valid snapshot was taken.
    virtual bool CreateSnapshot(SnapshotId& id) = 0;
    virtual bool First(SnapshotId id, ProcessEntry& entry) = 0;
    virtual bool Next(SnapshotId id, ProcessEntry& entry) = 0;
    virtual void Close(SnapshotId id) = 0;
};

// A snapshot is closed by the functions that took it; no snapshot is ever 0.
struct SnapshotTraits {
    using Handle = SnapshotId;
    ToolHelpFunctions* functions = nullptr;
    static Handle Invalid() noexcept { return 0; }
    void Close(Handle id) const noexcept { functions->Close(id); }
};

// An open snapshot; closed when destroyed. Must not outlive the TToolHelp that gave it.
using ProcessSnapshot = UniqueHandle<SnapshotTraits>;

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
