/*
 * Binds the process snapshot functions at run time and wraps them as a ToolHelpFunctions object.
 * BindToolHelpFunctions loads the module, looks up the three entry points and hands all of it to
 * Kernel32ToolHelp. First and Next share Read, which turns one system record into a ProcessEntry.
 */
#include "platform/process_snapshot_win.h"

#include <windows.h>
#include <tlhelp32.h>

#include <cwchar>
#include <string>
#include <utility>

#include "platform/handles_win.h"
#include "platform/text_win.h"

namespace kyrc {

namespace {

using CreateSnapshotFn = HANDLE(WINAPI*)(DWORD, DWORD);
using WalkFn = BOOL(WINAPI*)(HANDLE, PROCESSENTRY32W*);

template <typename Fn>
Fn Lookup(HMODULE module, const char* name) {
    // Through void(*)(), which converts to any function pointer without a warning.
    return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

HANDLE ToHandle(SnapshotId id) { return reinterpret_cast<HANDLE>(id); }

class Kernel32ToolHelp final : public ToolHelpFunctions {
public:
    Kernel32ToolHelp(ModuleHandle module, CreateSnapshotFn create, WalkFn first, WalkFn next)
        : module_(std::move(module)), create_(create), first_(first), next_(next) {}

    bool CreateSnapshot(SnapshotId& id) override {
        const HANDLE h = create_(TH32CS_SNAPPROCESS, 0);
        // Both values count as failure: the system reports INVALID_HANDLE_VALUE, and 0 is what
        // SnapshotTraits reserves for no snapshot.
        if (h == INVALID_HANDLE_VALUE || h == nullptr) return false;
        id = reinterpret_cast<SnapshotId>(h);
        return true;
    }
    bool First(SnapshotId id, ProcessEntry& entry) override { return Read(first_, id, entry); }
    bool Next(SnapshotId id, ProcessEntry& entry) override { return Read(next_, id, entry); }
    void Close(SnapshotId id) override { CloseHandle(ToHandle(id)); }

private:
    static bool Read(WalkFn walk, SnapshotId id, ProcessEntry& entry) {
        PROCESSENTRY32W record{};
        // The walk functions fail unless dwSize holds the size of the record beforehand.
        record.dwSize = sizeof(record);
        // At the end of the list, as on an error, entry keeps its former contents.
        if (!walk(ToHandle(id), &record)) return false;
        entry.process_id = record.th32ProcessID;
        // The length is bounded by the array, so a name without a terminator is not read past its
        // end.
        entry.exe_file = Narrow(
            std::wstring(record.szExeFile, wcsnlen(record.szExeFile, MAX_PATH)));
        return true;
    }

    // Keeps the module loaded, since the three pointers below lead into its code.
    ModuleHandle module_;
    CreateSnapshotFn create_;
    WalkFn first_;
    WalkFn next_;
};

}  // namespace

std::unique_ptr<ToolHelpFunctions> BindToolHelpFunctions(const wchar_t* module) {
    ModuleHandle handle(LoadLibraryW(module));
    if (!handle.Get()) return nullptr;
    const auto create = Lookup<CreateSnapshotFn>(handle.Get(), "CreateToolhelp32Snapshot");
    if (!create) return nullptr;
    const auto first = Lookup<WalkFn>(handle.Get(), "Process32FirstW");
    const auto next = Lookup<WalkFn>(handle.Get(), "Process32NextW");
    if (!first || !next) return nullptr;
    return std::make_unique<Kernel32ToolHelp>(std::move(handle), create, first, next);
}

// Binds everything once and drops the result at once, so this costs a module load and three
// lookups per call.
bool ProcessSnapshotAvailable() { return BindToolHelpFunctions() != nullptr; }

}  // namespace kyrc
