/*
 * Reads and writes small UTF-8 line files as a whole or not at all. The reader collects the text,
 * splits it and checks each line, and hands the lines over only when all have passed. The writer
 * fills a temporary file beside the target and swaps it in only after it was written and closed
 * without error.
 */
#include "app/kept_file.h"

#include <cstdio>

#include "core/paths.h"

namespace kyrc {

namespace {

const char kByteOrderMark[] = "\xEF\xBB\xBF";

// UTF-8 without control characters, overlong forms, surrogates or values past U+10FFFF.
bool IsTextLine(const std::string& line) {
    const auto* p = reinterpret_cast<const unsigned char*>(line.data());
    const auto* end = p + line.size();
    while (p < end) {
        const unsigned char c = *p++;
        // Tabs are refused too; a CR before the line end has been taken off by the caller.
        if (c < 0x20) return false;
        if (c < 0x80) continue;
        int more;
        unsigned long value;
        // C0 and C1 could only start overlong forms, so the two-byte range begins at C2 and needs
        // no check of its value below.
        if (c >= 0xC2 && c <= 0xDF) {
            more = 1;
            value = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2;
            value = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3;
            value = c & 0x07;
        } else {
            return false;
        }
        if (end - p < more) return false;
        for (int i = 0; i < more; ++i) {
            if ((p[i] & 0xC0) != 0x80) return false;
            // Each following byte adds six bits: E3 81 82 gives 3, then 0xC1, then 0x3042.
            value = (value << 6) | (p[i] & 0x3F);
        }
        p += more;
        if ((more == 2 && (value < 0x800 || (value >= 0xD800 && value <= 0xDFFF))) ||
            (more == 3 && (value < 0x10000 || value > 0x10FFFF)))
            return false;
    }
    return true;
}

}  // namespace

KeptFileRead ReadKeptLines(const std::string& path, std::vector<std::string>& lines) {
    const FileHandle file = OpenFile(path, "rb");
    if (!file)
        return LocalFileProbe().FileExists(path) ? KeptFileRead::Unreadable : KeptFileRead::Missing;
    std::string text;
    char buffer[8192];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) {
        text.append(buffer, n);
        // Checked after each block, so at most one buffer beyond the limit is held in memory.
        if (text.size() > kMaxKeptFile) return KeptFileRead::Damaged;
    }
    // fread gives 0 at the end and on an error alike; only this tells a cut-off read from a
    // complete one.
    if (std::ferror(file.get())) return KeptFileRead::Unreadable;
    if (text.compare(0, 3, kByteOrderMark) == 0) text.erase(0, 3);
    std::vector<std::string> found;
    size_t start = 0;
    while (start < text.size()) {
        size_t stop = text.find('\n', start);
        if (stop == std::string::npos) stop = text.size();
        std::string line = text.substr(start, stop - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!IsTextLine(line)) return KeptFileRead::Damaged;
        if (!line.empty()) found.push_back(std::move(line));
        // For "a\r\nb" start goes 0, 3, 5: the last line needs no line end, and a start past the
        // size ends the loop.
        start = stop + 1;
    }
    lines = std::move(found);
    return KeptFileRead::Read;
}

bool WriteKeptLines(const std::string& folder, const std::string& name,
                    const std::vector<std::string>& lines, FolderSystem& folders) {
    if (folder.empty()) return false;
    // A folder that could not be made shows when the temporary file fails to open.
    if (!folders.DirectoryExists(folder)) folders.CreateDirectoryAt(folder);
    std::string text = kByteOrderMark;
    for (const std::string& line : lines) text += line + "\r\n";
    const std::string path = JoinPath(folder, name);
    const std::string temp = path + ".tmp";
    FileHandle file = OpenFile(temp, "wb");
    if (!file) return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), file.get()) == text.size();
    // Buffered data may reach the disk only here, so the result counts as much as fwrite's.
    // release() keeps the holder from closing the file again.
    const bool closed = std::fclose(file.release()) == 0;
    if (written && closed && ReplaceFileWith(temp, path)) return true;
    DeleteFileAt(temp);
    return false;
}

}  // namespace kyrc
