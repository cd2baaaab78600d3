// The shell's Active Desktop object as the wallpaper writer uses it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/wp_style.h"
#include "platform/active_desktop_object.h"

namespace kyrc {

// Apply flags; a set of them is one byte, bit n for member n.
enum TAdApplyFlag : uint8_t {
    afSave = 0,
    afHtmlGen = 1,
    afRefresh = 2,
    afAll = 3,
    afForce = 4,
    afBufferedRefresh = 5,
};

class TAdApplyFlags {
public:
    constexpr TAdApplyFlags() = default;
    constexpr TAdApplyFlags(std::initializer_list<TAdApplyFlag> flags) {
        for (TAdApplyFlag f : flags) bits_ = static_cast<uint8_t>(bits_ | (1u << f));
    }
    constexpr bool Has(TAdApplyFlag f) const { return (bits_ >> f) & 1u; }
    constexpr uint8_t Bits() const { return bits_; }

private:
    uint8_t bits_ = 0;
};

// The shell's flags word for a set: the OR of the members' values.
uint32_t AdApplyFlagsWord(TAdApplyFlags flags);

// The shell's wallpaper style for a placement style; false for a value outside TWpStyle.
bool AdWallpaperStyle(TWpStyle style, uint32_t& shell_style);

// Forwards the writer's calls to the shell object. Whether it is there is decided once, here:
// an object that cannot even report its current wallpaper would fail every change, so such an
// object counts as absent.
class TActiveDesktop {
public:
    explicit TActiveDesktop(const ActiveDesktopFactory& create);
    TActiveDesktop(const TActiveDesktop&) = delete;
    TActiveDesktop& operator=(const TActiveDesktop&) = delete;

    bool Available() const { return available_; }

    // Used only while available; without the object they do nothing.
    bool ApplyChanges(TAdApplyFlags flags);
    void SetWallpaperFile(const std::string& file_name);
    void SetWallpaperOptions(TWpStyle style);

private:
    bool available_ = false;
    std::unique_ptr<ActiveDesktopObject> desktop_;
};

}  // namespace kyrc
