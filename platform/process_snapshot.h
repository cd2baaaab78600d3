// The system's process snapshot functions, behind an interface for tests.
#pragma once

#include <cstdint>
#include <string>

#include "core/unique_handle.h"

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

}  // namespace kyrc
