// The few file-system calls of the picture layer, on UTF-8 paths: local_files_win.cpp opens
// with _wfopen and replaces with MoveFileExW, local_files_posix.cpp (the native build) uses the
// C library and POSIX.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace kyrc {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// nullptr when the file cannot be opened; mode as for fopen ("rb", "wb").
FileHandle OpenFile(const std::string& path, const char* mode);

// Moves source over dest, replacing dest when it exists; false when it did not happen.
bool ReplaceFileWith(const std::string& source, const std::string& dest);

bool DeleteFileAt(const std::string& path);

// A file created empty for writing blocks at any offset, unbuffered: a bitmap is written band by
// band at the places of its rows. Closed by the destructor when Close was not called.
class OutputFile {
public:
    OutputFile() = default;
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Creates path, replacing a file of that name; false when it cannot be made.
    bool Create(const std::string& path);
    bool WriteAt(uint64_t offset, const void* data, size_t size);
    // False when the data may not all have reached the file.
    bool Close();

private:
    intptr_t handle_ = -1;  // a descriptor, or a HANDLE on Windows
};

// Directories as the picture preparation needs them; injected so tests can fake failures.
class FolderSystem {
public:
    virtual ~FolderSystem() = default;
    virtual bool DirectoryExists(const std::string& path) const = 0;
    // Creates one directory whose parent exists; false on failure.
    virtual bool CreateDirectoryAt(const std::string& path) = 0;
};

// Whether a file is there; injected so tests need no files.
class FileProbe {
public:
    virtual ~FileProbe() = default;
    // True for a file (not a folder) that exists now.
    virtual bool FileExists(const std::string& path) const = 0;
};

// The files of this machine.
class LocalFileProbe : public FileProbe {
public:
    bool FileExists(const std::string& path) const override;
};

// The real file system of this machine.
class LocalFolderSystem : public FolderSystem {
public:
    bool DirectoryExists(const std::string& path) const override;
    bool CreateDirectoryAt(const std::string& path) override;
};

}  // namespace kyrc
