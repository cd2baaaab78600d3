/*
 * Checks the in-memory registry through its keys: spelling, access, listing order and tree
 * deletion. Each test makes its own registry, so nothing carries over between them.
 */
#include "core/memory_registry.h"

#include <gtest/gtest.h>

namespace kyrc {
namespace {

TEST(MemoryRegistry, KeysAndValuesIgnoreCase) {
    MemoryRegistry reg;
    auto key = reg.CreateKey("Software\\QAV Soft\\KYRC\\Standard");
    ASSERT_TRUE(key);
    ASSERT_TRUE(key->WriteValue({"Interval", regtype::kSz, StringData("10")}));
    // A second handle to the same key in another spelling; its Read access is what makes the write
    // below fail.
    auto again = reg.OpenKey("software\\qav soft\\kyrc\\STANDARD", RegAccess::Read);
    ASSERT_TRUE(again);
    RegValue v;
    EXPECT_EQ(again->ReadValue("INTERVAL", v), ReadStatus::Ok);
    EXPECT_EQ(StringFromData(v.data), "10");
    EXPECT_EQ(again->ReadValue("Other", v), ReadStatus::Missing);
    EXPECT_FALSE(again->WriteValue({"x", regtype::kSz, {}}));  // opened for reading
}

TEST(MemoryRegistry, EnumeratesDefaultValueFirstAndDeletesTrees) {
    MemoryRegistry reg;
    auto key = reg.CreateKey("A");
    key->WriteValue({"b", regtype::kDword, {1, 0, 0, 0}});
    // Written after "b" yet expected first, so listing does not follow the order of writing.
    key->WriteValue({"", regtype::kSz, StringData("d")});
    // Creates A\X on the way; the listing of A then gives X alone, not the deeper Y.
    reg.CreateKey("A\\X\\Y");
    reg.CreateKey("B\\Z");
    std::vector<RegValue> values;
    ASSERT_TRUE(key->EnumValues(values));
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(values[0].name, "");
    std::vector<std::string> subkeys;
    ASSERT_TRUE(key->EnumSubKeys(subkeys));
    EXPECT_EQ(subkeys, std::vector<std::string>{"X"});
    // One key refusing deletion two levels down is enough for DeleteTree on A to report failure.
    reg.FailDelete("A\\X\\Y");
    EXPECT_FALSE(reg.DeleteTree("A"));
    EXPECT_TRUE(reg.KeyExists("A\\X\\Y"));
    EXPECT_TRUE(reg.DeleteTree("B"));
    EXPECT_FALSE(reg.KeyExists("B\\Z"));
    EXPECT_FALSE(reg.DeleteTree("Missing"));
}

}  // namespace
}  // namespace kyrc
