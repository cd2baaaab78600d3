// The horizontal extent of a list box kept to its widest item: the bookkeeping of
// TSclListBox, apart from the window.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace kyrc {

class ListBoxExtent {
public:
    // set_extent receives each new extent (LB_SETHORIZONTALEXTENT).
    explicit ListBoxExtent(std::function<void(std::uint16_t)> set_extent)
        : set_extent_(std::move(set_extent)) {}

    // The widest width measured since the last reset; 0 at first.
    std::uint16_t Widest() const { return widest_; }

    // An item of that width was added: the extent grows when it is wider than the widest.
    // The width is taken as a 16-bit value.
    void WidenExtent(unsigned width);
    // Measures again from 0 over the widths of every item, in index order; an empty list
    // sends nothing, so the control keeps its extent.
    void RecalcExtent(const std::vector<unsigned>& widths);
    // Whether deleting an item of that width calls for RecalcExtent.
    bool NeedsRecalc(unsigned deleted_width, bool size_after_del) const {
        return size_after_del && static_cast<std::uint16_t>(deleted_width) == widest_;
    }
    // The list was cleared: the widest width starts again at 0, the extent stays.
    void Reset() { widest_ = 0; }

private:
    std::function<void(std::uint16_t)> set_extent_;
    std::uint16_t widest_ = 0;
};

}  // namespace kyrc
