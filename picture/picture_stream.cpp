/*
 * Hands out picture bytes in order, from an open file or from the caller's memory, and shows a
 * shortfall only in the count returned.
 */
#include "picture/picture_stream.h"

#include <algorithm>
#include <cstring>

#include "picture/picture_errors.h"

namespace kyrc {

FileInputStream::FileInputStream(const std::string& path) : file_(OpenFile(path, "rb")) {
    if (!file_) throw EInOutError(FormatMessage1(picture_text::kCannotOpen, path));
}

size_t FileInputStream::Read(void* buffer, size_t size) noexcept {
    return std::fread(buffer, 1, size, file_.get());
}

size_t MemoryInputStream::Read(void* buffer, size_t size) noexcept {
    // Once everything is read this is 0, and further reads keep returning 0.
    const size_t n = std::min(size, size_ - position_);
    if (n > 0) std::memcpy(buffer, data_ + position_, n);
    position_ += n;
    return n;
}

}  // namespace kyrc
