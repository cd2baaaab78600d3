// The process snapshot functions of kernel32, bound by name at run time.
#pragma once

#include <memory>

#include "platform/process_snapshot.h"

namespace kyrc {

// CreateToolhelp32Snapshot, Process32FirstW and Process32NextW from the named module; null when
// the module does not load or lacks one of them. The module stays loaded while the result lives.
std::unique_ptr<ToolHelpFunctions> BindToolHelpFunctions(const wchar_t* module = L"kernel32.dll");

// True when the snapshot functions can be bound (AppCheck is greyed otherwise).
bool ProcessSnapshotAvailable();

}  // namespace kyrc
