// Byte sources that pictures are read from, from their current position onwards.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/local_files.h"

namespace kyrc {

class InputStream {
public:
    virtual ~InputStream() = default;
    // Reads up to size bytes; fewer only at the end of the data or on a read error, which
    // readers treat alike: the picture is incomplete.
    // Never throws: it is called from inside the JPEG decoder.
    virtual size_t Read(void* buffer, size_t size) noexcept = 0;
};

// A file opened for reading; throws EInOutError when it cannot be opened.
class FileInputStream : public InputStream {
public:
    explicit FileInputStream(const std::string& path);
    size_t Read(void* buffer, size_t size) noexcept override;

private:
    FileHandle file_;
};

// Bytes held by the caller, which must outlive the stream.
class MemoryInputStream : public InputStream {
public:
    MemoryInputStream(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    explicit MemoryInputStream(const std::vector<uint8_t>& bytes)
        : MemoryInputStream(bytes.data(), bytes.size()) {}
    size_t Read(void* buffer, size_t size) noexcept override;
    size_t Position() const { return position_; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t position_ = 0;
};

}  // namespace kyrc
