/*
 * Checks when the timer rule starts or stops the system timer, using a fake that logs the calls.
 * The timer runs only while the rule is enabled and its interval is not zero, and calls that
 * change nothing must leave the log untouched.
 */
#include "core/timer_rule.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kyrc {
namespace {

class FakeTimer : public SystemTimer {
public:
    void Start(unsigned ms) override { log.push_back("start " + std::to_string(ms)); }
    void Stop() override { log.push_back("stop"); }
    std::vector<std::string> log;
};

TEST(TimerRule, SameIntervalKeepsTheCountdownOtherRestartsZeroStops) {
    FakeTimer system;
    TimerRule rule(system);
    // A new rule is enabled with an interval of 1000, and Apply starts it.
    rule.Apply();
    EXPECT_EQ(system.log, (std::vector<std::string>{"start 1000"}));

    struct Step {
        unsigned interval;
        std::vector<std::string> calls;
        bool running;
    };
    const Step steps[] = {
        {60001, {"start 60001"}, true},
        {60001, {}, true},            // same value: the countdown goes on
        {120001, {"start 120001"}, true},
        {0, {"stop"}, false},
        {0, {}, false},
        {60001, {"start 60001"}, true},
    };
    for (const Step& s : steps) {
        // Cleared so that each step sees its own calls only; the rule keeps its state from step to
        // step.
        system.log.clear();
        rule.SetInterval(s.interval);
        EXPECT_EQ(system.log, s.calls) << s.interval;
        EXPECT_EQ(rule.Running(), s.running) << s.interval;
    }
}

TEST(TimerRule, EnabledSwitchesTheSystemTimer) {
    FakeTimer system;
    TimerRule rule(system);
    rule.SetEnabled(false);
    // The interval is remembered while disabled, so enabling later starts with 5000.
    rule.SetInterval(5000);  // disabled: nothing runs
    EXPECT_TRUE(system.log.empty());
    rule.SetEnabled(true);
    // Enabling twice must not restart the countdown.
    rule.SetEnabled(true);
    EXPECT_EQ(system.log, (std::vector<std::string>{"start 5000"}));
    rule.SetEnabled(false);
    rule.Shutdown();  // already stopped: no second stop
    EXPECT_EQ(system.log, (std::vector<std::string>{"start 5000", "stop"}));

    FakeTimer zero;
    TimerRule idle(zero);
    idle.SetInterval(0);
    idle.SetEnabled(false);
    idle.SetEnabled(true);  // enabled with interval 0 does not run
    EXPECT_TRUE(zero.log.empty());
}

}  // namespace
}  // namespace kyrc
