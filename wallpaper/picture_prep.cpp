#include "wallpaper/picture_prep.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "core/paths.h"
#include "core/text.h"
#include "picture/conv_bmp.h"
#include "picture/picture_errors.h"
#include "wallpaper/desktop_composer.h"

namespace kyrc {
namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// "C:" or "C:\" or a run of separators: nothing above to create.
bool IsRoot(const std::string& dir) {
    if (std::all_of(dir.begin(), dir.end(), IsSeparator)) return true;
    return dir.size() <= 3 && dir.size() >= 2 && dir[1] == ':' &&
           (dir.size() == 2 || IsSeparator(dir[2]));
}

// PNG and WebP files are always decoded here, never handed to the system: one so named that
// holds no picture of a known kind is a damaged file.
bool IsPngOrWebpName(const std::string& file_name) {
    const std::string ext = UpperAscii(ExtractFileExt(file_name));
    return ext == ".PNG" || ext == ".WEBP";
}

int32_t Get32(const unsigned char* p) {
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
                   uint32_t(p[3]) << 24);
}

}  // namespace

bool ForceDirectories(FolderSystem& folders, const std::string& dir) {
    if (dir.empty()) throw EInOutError(FormatMessage1(picture_text::kCannotCreateFolder, dir));
    std::string path = dir;
    while (path.size() > 1 && IsSeparator(path.back()) && !IsRoot(path)) path.pop_back();
    if (folders.DirectoryExists(path) || IsRoot(path)) return folders.DirectoryExists(path);
    const auto at = path.find_last_of("\\/");
    if (at != std::string::npos && at > 0) {
        const std::string parent = path.substr(0, at);
        if (!IsRoot(parent) && !ForceDirectories(folders, parent)) return false;
    }
    return folders.CreateDirectoryAt(path);
}

std::string PicturePreparer::PreparePicture(const std::string& picture,
                                            const PrepareSettings& settings) {
    if (!TConvBmp::IsJpegFile(picture)) {
        // One that is gone goes to the writer, which refuses it as before; one the user may
        // not read is refused here, not set without a word.
        if (!LocalFileProbe().FileExists(picture)) return picture;
        const std::optional<TPictureKind> kind = PictureKindOfFile(picture);
        if (kind == pkBitmap) return picture;
        if (!kind) {
            if (IsPngOrWebpName(picture)) throw EInvalidGraphic(picture_text::kUnknownKind);
            return picture;  // any other file goes to the system as it always did
        }
    }
    if (!EnsureTempFolder(settings.temp_folder)) return std::string();
    const std::string target = JoinPath(settings.temp_folder, kTempBitmapName);
    ConvertOptions options;
    options.eight_bit = settings.jpeg_to8bit;
    options.background = DesktopColour();
    ConvertToBitmapFile(picture, target, options);
    return target;
}

std::string PicturePreparer::PrepareForMonitor(const std::string& picture,
                                               const PrepareSettings& settings,
                                               const PictureTarget& target) {
    if (!EnsureTempFolder(settings.temp_folder)) return std::string();
    const std::string file = JoinPath(settings.temp_folder, kTempBitmapName);
    ConvertOptions options;
    options.eight_bit = settings.jpeg_to8bit;
    options.background = target.background;
    options.target = target;
    if (!ConvertToBitmapFile(picture, file, options)) {
        throw EInvalidGraphic(picture_text::kUnknownKind);
    }
    return file;
}

std::string PicturePreparer::ComposeDesktop(const std::vector<MonitorPicture>& monitors,
                                            const ComposeOptions& options,
                                            const PrepareSettings& settings, size_t* failed) {
    if (!EnsureTempFolder(settings.temp_folder)) return std::string();
    const std::string file = JoinPath(settings.temp_folder, kTempBitmapName);
    kyrc::ComposeDesktop(monitors, options, file, failed);
    return file;
}

bool PicturePreparer::EnsureTempFolder(const std::string& folder) {
    if (!folder.empty() && !folders_.DirectoryExists(folder)) ForceDirectories(folders_, folder);
    if (folder.empty() || !folders_.DirectoryExists(folder)) {
        if (show_message_) show_message_(kTempFolderMessage);
        return false;
    }
    return true;
}

void PicturePreparer::RemoveLeftover(const std::string& folder) {
    if (!folder.empty()) DeleteFileAt(JoinPath(folder, kTempBitmapLeftover));
}

int64_t GetBitmapArea(const std::string& file, const DisplayRect& screen) {
    if (file.empty()) return 0;
    FileHandle handle = OpenFile(file, "rb");
    if (!handle) return 0;
    unsigned char header[54];
    const size_t n = std::fread(header, 1, sizeof header, handle.get());
    if (std::fclose(handle.release()) != 0 || n != sizeof header) return 0;
    const int64_t w = std::min(Get32(header + 18), screen.Width());
    const int64_t h = std::min(Get32(header + 22), screen.Height());
    return w * h;
}

TWpStyle ChooseStyle(const std::string& file, const StyleSettings& settings,
                     const DisplayRect& screen) {
    const bool automatic = !settings.tile && !settings.center;
    return ChooseStyleForArea(automatic ? GetBitmapArea(file, screen) : 0, settings, screen);
}

TWpStyle ChooseStyleForArea(int64_t picture_area, const StyleSettings& settings,
                            const DisplayRect& screen) {
    TWpStyle style;
    if (settings.tile) {
        style = wpTile;
    } else if (settings.center) {
        style = wpCenter;
    } else {
        // 64-bit, so screens above 21 million pixels do not wrap the percentage; a zero
        // screen counts as fully covered. A header with both sizes near -2^31 gives an area
        // of about 2^62, which saturates rather than overflow the multiplication.
        const int64_t screen_area = int64_t(screen.Width()) * screen.Height();
        constexpr int64_t kMaxArea = INT64_MAX / 100;
        const int64_t area = std::clamp(picture_area, -kMaxArea, kMaxArea);
        const int64_t percent = screen_area != 0 ? area * 100 / screen_area : 100;
        style = percent < settings.border ? wpTile : wpCenter;
    }
    if (settings.stretch && style == wpCenter) style = wpStretch;
    return style;
}

}  // namespace kyrc
