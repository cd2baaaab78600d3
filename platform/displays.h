// The monitors of the desktop and their places: the one source of screen geometry.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kyrc {

// Edges in virtual-screen pixels; right and bottom are exclusive. The primary monitor's
// top-left corner is 0, 0; others may lie at negative coordinates.
struct DisplayRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    int32_t Width() const { return right - left; }
    int32_t Height() const { return bottom - top; }
    bool Empty() const { return right <= left || bottom <= top; }
    bool Contains(int32_t x, int32_t y) const {
        return x >= left && x < right && y >= top && y < bottom;
    }
    friend bool operator==(const DisplayRect& a, const DisplayRect& b) {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    }
    friend bool operator!=(const DisplayRect& a, const DisplayRect& b) { return !(a == b); }
};

struct Monitor {
    DisplayRect bounds;
    DisplayRect work_area;  // without the taskbar and docked bars
    bool primary = false;
    std::string device_name;  // "\\.\DISPLAY1"
};

class Displays {
public:
    virtual ~Displays() = default;

    // Every monitor attached to the desktop, in the system's order; never empty (a system
    // that reports none gives the primary screen alone).
    virtual std::vector<Monitor> Monitors() const = 0;

    // The rectangle that holds every monitor.
    virtual DisplayRect VirtualScreen() const = 0;

    // The client area a maximized top-level window gets on the primary monitor (the
    // "full-screen" metrics: work area less the caption).
    virtual DisplayRect MaximizedClientArea() const = 0;
};

// The primary monitor (the first one when none is marked).
Monitor PrimaryMonitor(const Displays& displays);

// The monitor that contains x, y, else the nearest one.
Monitor MonitorNearest(const Displays& displays, int32_t x, int32_t y);

// Primary first, then by left edge, then by top edge.
std::vector<Monitor> OrderedMonitors(const Displays& displays);

// The union of the monitors' bounds.
DisplayRect BoundsOf(const std::vector<Monitor>& monitors);

// A fixed layout (tests, the benchmark). Without monitors it holds one primary screen of
// 1024 x 768.
class FixedDisplays : public Displays {
public:
    FixedDisplays();
    explicit FixedDisplays(std::vector<Monitor> monitors);
    // One primary monitor of width x height, its work area the whole of it.
    FixedDisplays(int32_t width, int32_t height);

    void SetMonitors(std::vector<Monitor> monitors);

    std::vector<Monitor> Monitors() const override { return monitors_; }
    DisplayRect VirtualScreen() const override { return BoundsOf(monitors_); }
    DisplayRect MaximizedClientArea() const override;

private:
    std::vector<Monitor> monitors_;
};

// A monitor at left, top of width x height whose work area is the whole of it.
Monitor MakeMonitor(int32_t left, int32_t top, int32_t width, int32_t height, bool primary,
                    std::string device_name = std::string());

}  // namespace kyrc
