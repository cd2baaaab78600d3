/*
 * Implements the file calls on the W functions of Windows, widening each UTF-8 path on the way in.
 * An OutputFile keeps its HANDLE as an integer, and the header's initial -1 equals
 * INVALID_HANDLE_VALUE, so a new object counts as closed. Create opens, WriteAt writes at explicit
 * offsets, and Close or the destructor ends it.
 */
#include "platform/local_files.h"

#include <windows.h>

#include <cstdio>

#include "platform/text_win.h"

namespace kyrc {

FileHandle OpenFile(const std::string& path, const char* mode) {
    return FileHandle(_wfopen(Widen(path).c_str(), Widen(mode).c_str()));
}

bool ReplaceFileWith(const std::string& source, const std::string& dest) {
    // Without MOVEFILE_COPY_ALLOWED a move to another volume fails instead of turning into a copy.
    return MoveFileExW(Widen(source).c_str(), Widen(dest).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

bool DeleteFileAt(const std::string& path) { return DeleteFileW(Widen(path).c_str()) != 0; }

namespace {

HANDLE AsHandle(intptr_t h) { return reinterpret_cast<HANDLE>(h); }

}  // namespace

OutputFile::~OutputFile() { Close(); }

bool OutputFile::Create(const std::string& path) {
    Close();
    // Share mode 0 keeps others from opening the file until Close.
    const HANDLE h = CreateFileW(Widen(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    handle_ = reinterpret_cast<intptr_t>(h);
    return h != INVALID_HANDLE_VALUE;
}

bool OutputFile::WriteAt(uint64_t offset, const void* data, size_t size) {
    if (AsHandle(handle_) == INVALID_HANDLE_VALUE) return false;
    const auto* p = static_cast<const char*>(data);
    while (size > 0) {
        // The offset of a write on a synchronous handle goes in its OVERLAPPED.
        OVERLAPPED at{};
        // The 64-bit offset is split in halves: 0x140000000 gives Offset 0x40000000 and OffsetHigh
        // 1.
        at.Offset = DWORD(offset);
        at.OffsetHigh = DWORD(offset >> 32);
        // WriteFile takes a 32-bit count, so large blocks go in pieces of at most 1 GiB; 2.5 GiB
        // takes at least three writes.
        const DWORD chunk = size > (1u << 30) ? (1u << 30) : DWORD(size);
        DWORD written = 0;
        if (!WriteFile(AsHandle(handle_), p, chunk, &written, &at) || written == 0) return false;
        p += written;
        size -= written;
        offset += written;
    }
    return true;
}

bool OutputFile::Close() {
    const HANDLE h = AsHandle(handle_);
    handle_ = reinterpret_cast<intptr_t>(INVALID_HANDLE_VALUE);
    return h == INVALID_HANDLE_VALUE || CloseHandle(h) != 0;
}

bool LocalFileProbe::FileExists(const std::string& path) const {
    if (path.empty()) return false;
    const DWORD attributes = GetFileAttributesW(Widen(path).c_str());
    // INVALID_FILE_ATTRIBUTES has every bit set, the directory bit included, so it must be ruled
    // out separately.
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool LocalFolderSystem::DirectoryExists(const std::string& path) const {
    if (path.empty()) return false;
    const DWORD attributes = GetFileAttributesW(Widen(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool LocalFolderSystem::CreateDirectoryAt(const std::string& path) {
    return !path.empty() && CreateDirectoryW(Widen(path).c_str(), nullptr) != 0;
}

}  // namespace kyrc
