// The horizontal extent rules of the scrolling list box.
#include "shell/scl_list_box.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace kyrc {
namespace {

struct ExtentRecorder {
    std::vector<std::uint16_t> sent;
    ListBoxExtent extent{[this](std::uint16_t w) { sent.push_back(w); }};
};

TEST(ListBoxExtent, GrowsOnlyForWiderItems) {
    ExtentRecorder r;
    for (unsigned w : {30u, 50u, 40u, 50u, 70u}) r.extent.WidenExtent(w);
    EXPECT_EQ(r.sent, (std::vector<std::uint16_t>{30, 50, 70}));
    EXPECT_EQ(r.extent.Widest(), 70);
    r.extent.WidenExtent(0x10000 + 5);  // a 16-bit count
    EXPECT_EQ(r.extent.Widest(), 70);
}

TEST(ListBoxExtent, DeleteAndResetRules) {
    ExtentRecorder r;
    r.extent.WidenExtent(40);
    r.extent.WidenExtent(90);
    EXPECT_TRUE(r.extent.NeedsRecalc(90, true));
    EXPECT_FALSE(r.extent.NeedsRecalc(40, true));
    EXPECT_FALSE(r.extent.NeedsRecalc(90, false));

    r.sent.clear();
    r.extent.RecalcExtent({40, 20, 40});  // index order, first always sets
    EXPECT_EQ(r.sent, (std::vector<std::uint16_t>{40}));
    EXPECT_EQ(r.extent.Widest(), 40);

    r.sent.clear();
    r.extent.RecalcExtent({});  // the last item went: nothing is sent
    EXPECT_TRUE(r.sent.empty());
    EXPECT_EQ(r.extent.Widest(), 0);

    r.extent.WidenExtent(100);
    r.extent.Reset();
    r.sent.clear();
    r.extent.WidenExtent(10);  // narrower than before the reset, still sent
    EXPECT_EQ(r.sent, (std::vector<std::uint16_t>{10}));
}

}  // namespace
}  // namespace kyrc
