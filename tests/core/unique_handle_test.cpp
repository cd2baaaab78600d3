#include "core/unique_handle.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace kyrc {
namespace {

// Handles are ints, -1 holds nothing; each close is logged by the table the handle came from.
struct LoggedTraits {
    using Handle = int;
    std::vector<int>* closed = nullptr;
    static Handle Invalid() noexcept { return -1; }
    void Close(Handle h) const noexcept { closed->push_back(h); }
};
using Logged = UniqueHandle<LoggedTraits>;

TEST(UniqueHandle, ClosesEachHandleOnceWithTheTraitsItCameWith) {
    std::vector<int> a, b;
    {
        Logged empty;
        EXPECT_FALSE(empty);
        EXPECT_EQ(empty.Get(), -1);

        Logged one(1, LoggedTraits{&a});
        EXPECT_TRUE(one);
        one.Reset(2);  // closes 1, holds 2
        EXPECT_EQ(a, (std::vector<int>{1}));

        Logged moved(std::move(one));  // 2 goes along, with its table
        EXPECT_FALSE(one);
        EXPECT_EQ(moved.Get(), 2);

        Logged other(7, LoggedTraits{&b});
        other = std::move(moved);  // closes 7 with b's table, takes 2 with a's
        EXPECT_EQ(b, (std::vector<int>{7}));
        EXPECT_EQ(other.Get(), 2);
        Logged& same = other;
        other = std::move(same);  // a self-move keeps the handle
        EXPECT_EQ(other.Get(), 2);

        Logged released(3, LoggedTraits{&a});
        EXPECT_EQ(released.Release(), 3);  // given up, never closed
        released.Reset();                  // nothing held: nothing closed
    }
    EXPECT_EQ(a, (std::vector<int>{1, 2}));
    EXPECT_EQ(b, (std::vector<int>{7}));
}

}  // namespace
}  // namespace kyrc
