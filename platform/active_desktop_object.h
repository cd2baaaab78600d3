// The shell's Active Desktop object as the program uses it, behind an interface for tests.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace kyrc {

// The record handed to SetWallpaperOptions.
struct WallpaperOpt {
    uint32_t dwSize = 8;
    uint32_t dwStyle = 0;
};

// The created shell object. Results are HRESULTs: negative is a failure.
class ActiveDesktopObject {
public:
    virtual ~ActiveDesktopObject() = default;
    virtual int32_t ApplyChanges(uint32_t flags) = 0;
    virtual int32_t GetWallpaper(std::u16string& file_name) = 0;
    virtual int32_t SetWallpaper(const std::u16string& file_name) = 0;
    virtual int32_t SetWallpaperOptions(const WallpaperOpt& options) = 0;
};

// Creates the shell object with its IActiveDesktop interface; nullptr when the shell has none.
using ActiveDesktopFactory = std::function<std::unique_ptr<ActiveDesktopObject>()>;

}  // namespace kyrc
