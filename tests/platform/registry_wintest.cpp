/*
 * Stores, lists, reads back and deletes keys in the real registry through Win32Registry. Both
 * tests work under the same test key and start by deleting it, so whatever an earlier or aborted
 * run left there cannot upset the counts and names they expect.
 */
#include "platform/registry_win.h"

#include <gtest/gtest.h>

namespace kyrc {
namespace {

const char* const kBase = "Software\\ZADAzirodo Tests\\Registry";

TEST(Win32Registry, StoresEveryTypeWithExactBytes) {
    Win32Registry reg;
    // The result is ignored because the tree is usually absent, and DeleteTree returns false for
    // that.
    reg.DeleteTree(kBase);
    auto key = reg.CreateKey(JoinKey(kBase, "表\\Deep"));
    ASSERT_TRUE(key) << reg.LastErrorText();
    const std::vector<RegValue> values = {
        {"", regtype::kSz, StringData("既定")},
        {"sz", regtype::kSz, StringData("壁紙")},
        {"empty", regtype::kBinary, {}},
        {"dword", regtype::kDword, {1, 2, 3, 4}},
        {"qword", regtype::kQword, {1, 2, 3, 4, 5, 6, 7, 8}},
        {"odd", 0x1234, {9, 8, 7}},
        {"none", regtype::kNone, {0xAB}},
    };
    for (const auto& v : values) ASSERT_TRUE(key->WriteValue(v)) << v.name;
    std::vector<RegValue> read;
    ASSERT_TRUE(key->EnumValues(read));
    ASSERT_EQ(read.size(), values.size());
    EXPECT_EQ(read[0].name, "");
    for (const auto& v : values) {
        RegValue got;
        ASSERT_EQ(key->ReadValue(v.name, got), ReadStatus::Ok) << v.name;
        EXPECT_EQ(got.type, v.type) << v.name;
        EXPECT_EQ(got.data, v.data) << v.name;
    }
    RegValue missing;
    EXPECT_EQ(key->ReadValue("nothing", missing), ReadStatus::Missing);
}

TEST(Win32Registry, OpensEnumeratesAndDeletesTrees) {
    Win32Registry reg;
    reg.DeleteTree(kBase);
    ASSERT_TRUE(reg.CreateKey(JoinKey(kBase, "a\\b\\c")));
    ASSERT_TRUE(reg.CreateKey(JoinKey(kBase, "d")));
    auto base = reg.OpenKey(kBase, RegAccess::Read);
    ASSERT_TRUE(base);
    std::vector<std::string> names;
    ASSERT_TRUE(base->EnumSubKeys(names));
    // Just the direct children are listed: "a\b\c" contributes "a" alone.
    EXPECT_EQ(names, (std::vector<std::string>{"a", "d"}));
    // Windows removes a deleted key only once its last handle is closed, so this one is released
    // before the tree goes.
    base.reset();
    EXPECT_TRUE(reg.DeleteTree(kBase));
    EXPECT_FALSE(reg.OpenKey(kBase, RegAccess::Read));
    EXPECT_FALSE(reg.DeleteTree(kBase));
}

}  // namespace
}  // namespace kyrc
