#include "watchers/power_saving.h"

#include <gtest/gtest.h>

#include "tests/watchers/fakes.h"

namespace kyrc {
namespace {

TEST(PowerSaving, BatteryOrBatterySaver) {
    struct Case {
        int ac_line;
        int saver;
        bool saving;
    };
    const Case cases[] = {
        {1, 0, false},    // mains (Wine's answer)
        {0, 0, true},     // on battery
        {1, 1, true},     // battery saver on while charging
        {0, 1, true},     // both
        {255, 0, false},  // the line status unknown: a desktop without a battery
        {255, 1, true},
    };
    for (const Case& c : cases) {
        FakePower power;
        power.status = {c.ac_line, c.saver};
        EXPECT_EQ(SavingPower(power), c.saving) << c.ac_line << " " << c.saver;
        power.readable = false;
        EXPECT_FALSE(SavingPower(power)) << "unreadable " << c.ac_line << " " << c.saver;
    }
}

}  // namespace
}  // namespace kyrc
