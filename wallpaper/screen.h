// The primary display's size in pixels, injected so the core is tested on any screen.
#pragma once

#include <cstdint>

namespace kyrc {

class Screen {
public:
    virtual ~Screen() = default;
    virtual int32_t Width() const = 0;
    virtual int32_t Height() const = 0;
};

// A screen of a fixed size (tests, the benchmark).
class FixedScreen : public Screen {
public:
    FixedScreen(int32_t width, int32_t height) : width_(width), height_(height) {}
    int32_t Width() const override { return width_; }
    int32_t Height() const override { return height_; }

private:
    int32_t width_;
    int32_t height_;
};

}  // namespace kyrc
