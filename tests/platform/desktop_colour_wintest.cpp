#include "platform/desktop_colour.h"

#include <gtest/gtest.h>

#include "platform/registry_win.h"

namespace kyrc {
namespace {

// The system's own value, as the control panel writes it, read through the W API.
TEST(DesktopBackgroundWin, ReadsTheValueTheSystemKeeps) {
    Win32Registry registry;
    auto key = registry.CreateKey(kColorsKey);
    ASSERT_TRUE(key) << registry.LastErrorText();
    ASSERT_TRUE(key->WriteValue({kBackgroundValue, regtype::kSz, StringData("12 34 210")}));
    EXPECT_TRUE((ReadDesktopBackground(registry) == RgbColour{12, 34, 210}));
    ASSERT_TRUE(key->WriteValue({kBackgroundValue, regtype::kSz, StringData("青")}));
    EXPECT_TRUE(ReadDesktopBackground(registry) == RgbColour{});
}

}  // namespace
}  // namespace kyrc
