/*
 * Picks, orders and joins monitors from the list a Displays gives, and implements the fixed
 * layout. The functions that take a Displays ask for the list once per call and return copies, so
 * a result does not follow later changes. The FixedDisplays constructors and SetMonitors leave at
 * least one monitor in the list.
 */
#include "platform/displays.h"

#include <algorithm>
#include <limits>

namespace kyrc {

Monitor PrimaryMonitor(const Displays& displays) {
    const std::vector<Monitor> monitors = displays.Monitors();
    for (const Monitor& m : monitors)
        if (m.primary) return m;
    return monitors.empty() ? Monitor{} : monitors.front();
}

namespace {

// Squared distance to the nearest pixel inside r, 0 when the point is within. Right and bottom are
// exclusive, hence the + 1: for edges 0 to 1024, x = 1024 is 1 away and x = -5 is 5 away. Widening
// to 64 bits first keeps the subtraction from overflowing.
int64_t DistanceSquared(const DisplayRect& r, int32_t x, int32_t y) {
    const int64_t dx = x < r.left ? int64_t(r.left) - x : x >= r.right ? int64_t(x) - r.right + 1 : 0;
    const int64_t dy = y < r.top ? int64_t(r.top) - y : y >= r.bottom ? int64_t(y) - r.bottom + 1 : 0;
    return dx * dx + dy * dy;
}

}  // namespace

Monitor MonitorNearest(const Displays& displays, int32_t x, int32_t y) {
    const std::vector<Monitor> monitors = displays.Monitors();
    if (monitors.empty()) return Monitor{};
    const Monitor* best = &monitors.front();
    int64_t best_distance = std::numeric_limits<int64_t>::max();
    for (const Monitor& m : monitors) {
        const int64_t d = DistanceSquared(m.bounds, x, y);
        // A monitor that contains the point has distance 0 and wins; on a tie the strict
        // comparison keeps the earlier one.
        if (d < best_distance) {
            best = &m;
            best_distance = d;
        }
    }
    return *best;
}

std::vector<Monitor> OrderedMonitors(const Displays& displays) {
    std::vector<Monitor> monitors = displays.Monitors();
    // Stable, so monitors that agree in all three keys, such as mirrored ones, keep the system's
    // order.
    std::stable_sort(monitors.begin(), monitors.end(), [](const Monitor& a, const Monitor& b) {
        if (a.primary != b.primary) return a.primary;
        if (a.bounds.left != b.bounds.left) return a.bounds.left < b.bounds.left;
        return a.bounds.top < b.bounds.top;
    });
    return monitors;
}

DisplayRect BoundsOf(const std::vector<Monitor>& monitors) {
    if (monitors.empty()) return DisplayRect{};
    // Starts from a real monitor, because an empty rectangle would pull 0, 0 into the union: a
    // lone monitor from 1920 to 3840 would get left = 0.
    DisplayRect all = monitors.front().bounds;
    for (const Monitor& m : monitors) {
        all.left = std::min(all.left, m.bounds.left);
        all.top = std::min(all.top, m.bounds.top);
        all.right = std::max(all.right, m.bounds.right);
        all.bottom = std::max(all.bottom, m.bounds.bottom);
    }
    return all;
}

Monitor MakeMonitor(int32_t left, int32_t top, int32_t width, int32_t height, bool primary,
                    std::string device_name) {
    Monitor m;
    m.bounds = DisplayRect{left, top, left + width, top + height};
    m.work_area = m.bounds;
    m.primary = primary;
    m.device_name = std::move(device_name);
    return m;
}

FixedDisplays::FixedDisplays() : FixedDisplays(1024, 768) {}

FixedDisplays::FixedDisplays(int32_t width, int32_t height)
    : monitors_{MakeMonitor(0, 0, width, height, true, "\\\\.\\DISPLAY1")} {}

FixedDisplays::FixedDisplays(std::vector<Monitor> monitors) { SetMonitors(std::move(monitors)); }

void FixedDisplays::SetMonitors(std::vector<Monitor> monitors) {
    monitors_ = std::move(monitors);
    if (monitors_.empty()) monitors_.push_back(MakeMonitor(0, 0, 1024, 768, true, "\\\\.\\DISPLAY1"));
}

DisplayRect FixedDisplays::MaximizedClientArea() const { return PrimaryMonitor(*this).work_area; }

}  // namespace kyrc
