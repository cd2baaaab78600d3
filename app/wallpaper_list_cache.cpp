/*
 * Turns a list snapshot into one checksummed file, reads it back, and tests whether it still
 * matches the folders. Writing goes from Payload through Writer into a temporary file that then
 * replaces the kept one; reading checks the header first and only then hands the rest to
 * ParsePayload through a Reader. Payload and ParsePayload must handle the same fields in the same
 * order, so a change to one needs its counterpart in the other. Nothing read from the file counts
 * as current until SnapshotStillHolds has compared it.
 */
#include "app/wallpaper_list_cache.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>

#include "core/paths.h"
#include "platform/local_files.h"

namespace kyrc {

namespace {

// The file: magic, payload size, checksum of the payload, payload. Numbers little-endian,
// texts as a 32-bit length and their bytes; each picture as the length it shares with the
// one before it and the rest, since a sorted list repeats its folders.
constexpr char kMagic[8] = {'K', 'Y', 'R', 'C', 'L', 'S', 'T', '1'};
// 8 + 8 + 8 = 24 bytes; the payload starts right behind them.
constexpr std::size_t kHeaderSize = sizeof kMagic + 8 + 8;

std::uint64_t Checksum(const char* data, std::size_t size) {
    // FNV-1a, 64 bits.
    std::uint64_t hash = 14695981039346656037ull;
    for (std::size_t i = 0; i < size; ++i) {
        // Taken as unsigned, so the result does not depend on whether char is signed.
        hash ^= static_cast<unsigned char>(data[i]);
        hash *= 1099511628211ull;
    }
    return hash;
}

class Writer {
public:
    void U8(std::uint8_t v) { bytes_.push_back(static_cast<char>(v)); }
    void U32(std::uint32_t v) {
        // Low byte first whatever the machine's own order: 0x01020304 is stored as 04 03 02 01.
        for (int i = 0; i < 4; ++i) U8(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void U64(std::uint64_t v) {
        for (int i = 0; i < 8; ++i) U8(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void Bytes(const char* data, std::size_t size) { bytes_.append(data, size); }
    void Text(const std::string& text) {
        U32(static_cast<std::uint32_t>(text.size()));
        Bytes(text.data(), text.size());
    }
    std::string& Data() { return bytes_; }

private:
    std::string bytes_;
};

// Every read checks the bytes left; a short or inconsistent file fails as a whole.
class Reader {
public:
    Reader(const char* data, std::size_t size) : at_(data), end_(data + size) {}

    bool U8(std::uint8_t& v) {
        if (end_ - at_ < 1) return false;
        v = static_cast<std::uint8_t>(*at_++);
        return true;
    }
    bool U32(std::uint32_t& v) {
        std::uint64_t wide = 0;
        if (!Number(4, wide)) return false;
        v = static_cast<std::uint32_t>(wide);
        return true;
    }
    bool U64(std::uint64_t& v) { return Number(8, v); }
    bool Bytes(std::size_t size, std::string& out) {
        // Compared with what is left, because at_ + size could already point outside the buffer.
        if (static_cast<std::size_t>(end_ - at_) < size) return false;
        // Appends, which ParsePayload relies on: a picture's shared beginning is already in out
        // when its rest arrives. Text clears out first for the same reason.
        out.append(at_, size);
        at_ += size;
        return true;
    }
    bool Text(std::string& out) {
        std::uint32_t size = 0;
        out.clear();
        return U32(size) && Bytes(size, out);
    }
    // A count of items of at least min_size bytes each that the bytes left can hold.
    bool Count(std::size_t min_size, std::uint32_t& count) {
        // Dividing avoids an overflow in count * min_size and bounds the resize the caller does
        // next: with 100 bytes left and items of 28, a count of 3 passes and 4 fails.
        return U32(count) && count <= static_cast<std::size_t>(end_ - at_) / min_size;
    }
    bool AtEnd() const { return at_ == end_; }

private:
    bool Number(int size, std::uint64_t& v) {
        if (end_ - at_ < size) return false;
        v = 0;
        for (int i = 0; i < size; ++i) {
            // Widened before the shift, since shifting an int by 32 or more is undefined.
            v |= std::uint64_t(static_cast<unsigned char>(at_[i])) << (8 * i);
        }
        at_ += size;
        return true;
    }

    const char* at_;
    const char* end_;
};

enum SourceFlags : std::uint8_t { kJpeg = 1, kPngWebp = 2, kSubfolders = 4 };

std::string Payload(const WallpaperListSnapshot& snapshot) {
    Writer w;
    w.Text(snapshot.order);
    const WallpaperSources& sources = snapshot.sources;
    w.U32(static_cast<std::uint32_t>(sources.folders.size()));
    for (const auto& folder : sources.folders) w.Text(folder);
    w.U8(static_cast<std::uint8_t>((sources.jpeg_enabled ? kJpeg : 0) |
                                   (sources.png_webp_enabled ? kPngWebp : 0) |
                                   (sources.subfolders ? kSubfolders : 0)));
    w.U32(static_cast<std::uint32_t>(snapshot.folders.size()));
    for (const auto& stamp : snapshot.folders) {
        w.Text(stamp.path);
        w.U64(stamp.id.volume);
        w.U64(stamp.id.index);
        w.U64(stamp.last_write);
    }
    w.U32(static_cast<std::uint32_t>(snapshot.pictures.size()));
    const std::string* previous = nullptr;
    for (const auto& picture : snapshot.pictures) {
        // After D:\a\1.jpg, the picture D:\a\12.jpg shares 6 bytes and is stored as 6, 5 and
        // "2.jpg". The first picture has nothing before it and is stored whole. The comparison
        // goes by bytes, so it may split a character; joining the two parts restores it.
        std::size_t shared = 0;
        if (previous) {
            const std::size_t n = std::min(previous->size(), picture.size());
            while (shared < n && (*previous)[shared] == picture[shared]) ++shared;
        }
        w.U32(static_cast<std::uint32_t>(shared));
        w.U32(static_cast<std::uint32_t>(picture.size() - shared));
        w.Bytes(picture.data() + shared, picture.size() - shared);
        previous = &picture;
    }
    // Data returns a reference, so without the move the whole payload would be copied.
    return std::move(w.Data());
}

// On failure s may be left half filled; ReadWallpaperListCache clears it then.
bool ParsePayload(Reader& r, WallpaperListSnapshot& s) {
    std::uint32_t count = 0;
    std::uint8_t flags = 0;
    if (!r.Text(s.order) || !r.Count(4, count)) return false;
    s.sources.folders.resize(count);
    for (auto& folder : s.sources.folders) {
        if (!r.Text(folder)) return false;
    }
    // The three flags add up to 7, so a greater value has a bit this format does not define.
    if (!r.U8(flags) || flags > (kJpeg | kPngWebp | kSubfolders)) return false;
    s.sources.jpeg_enabled = (flags & kJpeg) != 0;
    s.sources.png_webp_enabled = (flags & kPngWebp) != 0;
    s.sources.subfolders = (flags & kSubfolders) != 0;
    // The smallest stamp is an empty path's length, 4 bytes, and three 64-bit numbers, 24 bytes.
    if (!r.Count(4 + 24, count)) return false;
    s.folders.resize(count);
    for (auto& stamp : s.folders) {
        if (!r.Text(stamp.path) || !r.U64(stamp.id.volume) || !r.U64(stamp.id.index) ||
            !r.U64(stamp.last_write)) {
            return false;
        }
    }
    if (!r.Count(8, count)) return false;
    // Sized once before the loop: previous points into this vector, and growing it would move the
    // strings.
    s.pictures.resize(count);
    const std::string* previous = nullptr;
    for (auto& picture : s.pictures) {
        std::uint32_t shared = 0, rest = 0;
        if (!r.U32(shared) || !r.U32(rest)) return false;
        // The first picture can share nothing, and a later one no more than the whole of its
        // predecessor.
        if (shared > 0 && (!previous || shared > previous->size())) return false;
        picture.reserve(shared + rest);
        if (shared > 0) picture.assign(*previous, 0, shared);
        if (!r.Bytes(rest, picture)) return false;
        previous = &picture;
    }
    // Bytes left over mean that the counts and the payload disagree.
    return r.AtEnd();
}

bool ReadWhole(const std::string& path, std::string& bytes) {
    const FileHandle file = OpenFile(path, "rb");
    if (!file) return false;
    char chunk[64 * 1024];
    std::size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, file.get())) > 0) bytes.append(chunk, n);
    // fread returns 0 both at the end and on an error; only ferror tells them apart.
    return std::ferror(file.get()) == 0;
}

}  // namespace

bool WriteWallpaperListCache(const std::string& path, const WallpaperListSnapshot& snapshot) {
    const std::string payload = Payload(snapshot);
    Writer header;
    header.Bytes(kMagic, sizeof kMagic);
    header.U64(payload.size());
    header.U64(Checksum(payload.data(), payload.size()));
    const std::string temporary = path + ".new";
    FileHandle file = OpenFile(temporary, "wb");
    if (!file) {
        // The program's folder is made by the first file it keeps there.
        LocalFolderSystem folders;
        const std::string folder = path.substr(0, path.size() - ExtractFileName(path).size());
        // The trailing separator is cut off for the call; a path with no folder, or a bare root,
        // has nothing to create.
        if (folder.size() > 1) folders.CreateDirectoryAt(folder.substr(0, folder.size() - 1));
        file = OpenFile(temporary, "wb");
    }
    if (!file) return false;
    bool written = std::fwrite(header.Data().data(), 1, header.Data().size(), file.get()) ==
                       header.Data().size() &&
                   std::fwrite(payload.data(), 1, payload.size(), file.get()) == payload.size();
    // fclose stands before the && so that it runs after a short write too. It flushes what is
    // still buffered, so its failure also means an incomplete file. release keeps the handle from
    // closing the file a second time, and the file must be closed before it is moved or deleted.
    written = std::fclose(file.release()) == 0 && written;
    if (written && ReplaceFileWith(temporary, path)) return true;
    DeleteFileAt(temporary);
    return false;
}

bool ReadWallpaperListCache(const std::string& path, WallpaperListSnapshot& snapshot) {
    // Emptied first, so that each early return below leaves no old content behind.
    snapshot = WallpaperListSnapshot();
    std::string bytes;
    if (!ReadWhole(path, bytes) || bytes.size() < kHeaderSize ||
        std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
        return false;
    }
    // The size test above has made sure of these 16 bytes, so the two reads cannot fail.
    Reader header(bytes.data() + sizeof kMagic, 16);
    std::uint64_t size = 0, checksum = 0;
    header.U64(size);
    header.U64(checksum);
    const char* payload = bytes.data() + kHeaderSize;
    // The size is compared first, which keeps Checksum inside the buffer.
    if (size != bytes.size() - kHeaderSize || Checksum(payload, size) != checksum) return false;
    Reader r(payload, size);
    if (ParsePayload(r, snapshot)) return true;
    snapshot = WallpaperListSnapshot();
    return false;
}

bool SnapshotStillHolds(const WallpaperListSnapshot& snapshot, const std::string& order,
                        const WallpaperSources& sources, const DirectoryEnumerator& dir) {
    // The comparisons in memory come first, so a changed order or source costs no folder query.
    if (order.empty() || snapshot.order != order || snapshot.sources != sources) return false;
    for (const auto& stamp : snapshot.folders) {
        // A time of 0 is refused by itself, as it could otherwise match another 0.
        if (stamp.last_write == 0 || dir.LastWriteTime(stamp.path) != stamp.last_write) {
            return false;
        }
    }
    return true;
}

}  // namespace kyrc
