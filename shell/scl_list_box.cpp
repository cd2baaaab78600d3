/*
 * Keeps a running maximum of item widths and calls set_extent_ only when it grows.
 */
#include "shell/scl_list_box.h"

namespace kyrc {

void ListBoxExtent::WidenExtent(unsigned width) {
    const auto w = static_cast<std::uint16_t>(width);
    if (w <= widest_) return;
    widest_ = w;
    if (set_extent_) set_extent_(w);
}

void ListBoxExtent::RecalcExtent(const std::vector<unsigned>& widths) {
    widest_ = 0;
    // Widths 50, 80, 60 send 50, then 80.
    for (unsigned w : widths) WidenExtent(w);
}

}  // namespace kyrc
