/*
 * Runs MoveKey on the real registry, through a Win32Registry rooted at a private key that the
 * fixture creates before each test and deletes afterwards. Paths in the tests are therefore
 * relative to that key. One test moves a deep key whose values are mostly empty; the other makes
 * the system refuse a subkey halfway through the copy.
 */
#include "regtool/key_ops.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/errors.h"
#include "platform/registry_win.h"
#include "platform/text_win.h"

namespace kyrc {
namespace {

const wchar_t* const kBase = L"Software\\ZADAzirodo Tests\\KeyOps";

// A private root under HKEY_CURRENT_USER, removed again afterwards.
class KeyOps : public ::testing::Test {
protected:
    void SetUp() override {
        // Clears what an aborted run may have left. A missing key is no error here.
        RegDeleteTreeW(HKEY_CURRENT_USER, kBase);
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kBase, 0, nullptr, 0, KEY_ALL_ACCESS,
                                  nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        root_ = RegKeyHandle(key);
        reg_ = std::make_unique<Win32Registry>(root_.Get());
    }
    void TearDown() override {
        // reg_ works on the raw handle that root_ owns, so it goes first, and both are gone before
        // the tree is deleted. The members are declared in the order that gives the same sequence
        // on destruction.
        reg_.reset();
        root_.Reset();
        RegDeleteTreeW(HKEY_CURRENT_USER, kBase);
    }

    // By name: the system keeps its own order of values.
    std::vector<RegValue> Values(const std::string& path) {
        // A key that cannot be opened yields an empty list, just like a key without values, so
        // callers must expect at least one value or check for the key separately.
        auto key = reg_->OpenKey(path, RegAccess::Read);
        std::vector<RegValue> values;
        if (key) key->EnumValues(values);
        return Sorted(values);
    }
    static std::vector<RegValue> Sorted(std::vector<RegValue> values) {
        std::sort(values.begin(), values.end(),
                  [](const RegValue& a, const RegValue& b) { return a.name < b.name; });
        return values;
    }

    RegKeyHandle root_;
    std::unique_ptr<Win32Registry> reg_;
};

TEST_F(KeyOps, MovesEmptyValuesAndDeepKeysOnTheRealRegistry) {
    const std::vector<RegValue> values = {
        {"", regtype::kSz, {}},
        {"sz", regtype::kSz, {}},
        {"none", regtype::kNone, {}},
        {"multi", regtype::kMultiSz, {}},
        {"odd", 0x1234, {}},
        {"表", regtype::kExpandSz, StringData("%TEMP%")},
    };
    {
        // The block closes this handle before the move, which has to delete the key.
        auto key = reg_->CreateKey("Src\\A\\B");
        ASSERT_TRUE(key);
        for (const auto& v : values) ASSERT_TRUE(key->WriteValue(v)) << v.name;
    }
    // "Parent" does not exist yet, so the move has to create it as well.
    MoveKey(*reg_, "Src", "Parent\\Dst");
    EXPECT_FALSE(KeyExists(*reg_, "Src"));
    EXPECT_EQ(Values("Parent\\Dst\\A\\B"), Sorted(values));
}

// A child of a volatile key must be volatile, so the copy of the subkey is refused after the
// values of the (volatile) destination are written.
TEST_F(KeyOps, RefusedCreateReportsTheSystemTextAndKeepsTheSource) {
    {
        auto src = reg_->CreateKey("Src\\Sub");
        ASSERT_TRUE(src);
        ASSERT_TRUE(src->WriteValue({"v", regtype::kDword, {1, 0, 0, 0}}));
        auto top = reg_->OpenKey("Src", RegAccess::Full);
        // This value sits above the subkey that will be refused, and its arrival in Dst shows that
        // the copy had begun.
        ASSERT_TRUE(top->WriteValue({"w", regtype::kSz, StringData("x")}));
    }
    HKEY volatile_key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(root_.Get(), L"Dst", 0, nullptr, REG_OPTION_VOLATILE,
                              KEY_ALL_ACCESS, nullptr, &volatile_key, nullptr),
              ERROR_SUCCESS);
    // The volatile key stays after its handle is closed, ready to be the destination.
    RegCloseKey(volatile_key);

    try {
        MoveKey(*reg_, "Src", "Dst");
        FAIL() << "the move succeeded";
    } catch (const ERegistryException& e) {
        // The message puts HKEY_CURRENT_USER before the path given to MoveKey; the private root
        // does not appear in it.
        const std::string expected = "キー HKEY_CURRENT_USER\\Dst\\Sub を作成できませんでした。" +
                                     SystemErrorText(ERROR_CHILD_MUST_BE_VOLATILE);
        EXPECT_EQ(e.what(), expected);
    }
    EXPECT_TRUE(KeyExists(*reg_, "Src\\Sub"));
    EXPECT_EQ(Values("Dst"), Values("Src"));
    EXPECT_FALSE(KeyExists(*reg_, "Dst\\Sub"));
}

}  // namespace
}  // namespace kyrc
