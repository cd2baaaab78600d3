/*
 * Runs the whole registry tool on a MemoryRegistry with a FakeConsole and compares exit status,
 * complete console text and what the registry holds afterwards. Seed writes a tree of keys,
 * RunTool feeds the input and gathers status and output, and Snapshot reads a tree back into the
 * same form, so one comparison covers paths, types and data. Refusals are set on the
 * MemoryRegistry before the run, to steer the tool into its error paths.
 */
#include "regtool/reg_tool.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "core/memory_registry.h"
#include "regtool/key_ops.h"
#include "tests/regtool/fake_console.h"

namespace kyrc {
namespace {

namespace text = regtool_text;

// Every key under a root by its path below the root, with its values.
using Tree = std::map<std::string, std::vector<RegValue>>;

// Walks the keys depth first, with rel empty for the root itself. The ASSERT macros need a
// function returning void, so the result goes out through tree. A failed one ends just this call:
// the key or its subkeys are then missing from the tree, and the caller carries on.
void Collect(Registry& reg, const std::string& root, const std::string& rel, Tree& tree) {
    auto key = reg.OpenKey(JoinKey(root, rel), RegAccess::Read);
    ASSERT_TRUE(key) << rel;
    std::vector<RegValue> values;
    ASSERT_TRUE(key->EnumValues(values));
    // The values stay in the order the registry lists them, so comparing two trees compares that
    // order too.
    tree[rel] = values;
    std::vector<std::string> names;
    ASSERT_TRUE(key->EnumSubKeys(names));
    for (const auto& name : names) Collect(reg, root, JoinKey(rel, name), tree);
}

Tree Snapshot(Registry& reg, const std::string& root) {
    Tree tree;
    Collect(reg, root, "", tree);
    return tree;
}

// Takes ints so that characters and values above 127 can stand in one list without narrowing
// errors.
std::vector<uint8_t> Bytes(std::initializer_list<int> list) {
    std::vector<uint8_t> out;
    for (int b : list) out.push_back(static_cast<uint8_t>(b));
    return out;
}

// The predecessor's key with nested subkeys and values of every kind, empty ones included.
const Tree& SeedTree() {
    // One static object, returned by reference. The copy failure test depends on that, as it
    // builds a vector from two iterators obtained through separate calls. The order of the values
    // matters there too: "dword" is the sixth of "Others\\Types".
    static const Tree tree = {
        {"",
         {{"", regtype::kSz, StringData("UlvoChanger")},
          {"Ver", regtype::kSz, StringData("1.22")},
          {"Empty", regtype::kSz, {}},
          {"名前", regtype::kSz, StringData("壁紙")}}},
        {"Standard",
         {{"Interval", regtype::kSz, StringData("10")},
          {"BmpPath", regtype::kSz, StringData("C:\\壁紙;D:\\Pictures;")}}},
        {"Others", {{"Process", regtype::kSz, StringData("")}}},
        {"Others\\Types",
         {{"", regtype::kBinary, {}},
          {"none", regtype::kNone, {}},
          {"none1", regtype::kNone, Bytes({0xAB})},
          {"bin", regtype::kBinary, Bytes({0, 1, 0xFE, 0xFF})},
          {"binempty", regtype::kBinary, {}},
          {"dword", regtype::kDword, Bytes({0x78, 0x56, 0x34, 0x12})},
          {"qword", regtype::kQword, Bytes({1, 2, 3, 4, 5, 6, 7, 8})},
          {"multi", regtype::kMultiSz, Bytes({'a', 0, 0x68, 0x88, 0, 0, 0, 0})},
          {"multiempty", regtype::kMultiSz, {}},
          {"expand", regtype::kExpandSz, StringData("%TEMP%\\KYRCTEMP")},
          {"odd", 0x1234, Bytes({9, 8, 7})},
          {"oddempty", 0x1234, {}}}},
        {"Others\\Types\\Deep", {}},
        {"Others\\Types\\Deep\\Deeper", {}},
        {"Others\\Types\\Deep\\Deeper\\底", {{"", regtype::kSz, StringData("底")}}},
        {"EmptyKey", {}},
    };
    return tree;
}

void Seed(MemoryRegistry& reg, const std::string& root, const Tree& tree = SeedTree()) {
    // The map sorts a path before the longer paths that begin with it, so a parent is written
    // before its subkeys: "Others", then "Others\\Types".
    for (const auto& entry : tree) {
        // The key is created even when its list of values is empty; otherwise "EmptyKey" would be
        // lost.
        auto key = reg.CreateKey(JoinKey(root, entry.first));
        ASSERT_TRUE(key);
        for (const auto& v : entry.second) ASSERT_TRUE(key->WriteValue(v));
    }
}

// What the console holds by the time input is read: each screen line with its line end, then the
// prompt with FakeConsole's flush mark. Expected outputs start with this and continue with the
// line break after the prompt.
std::string Screen() {
    std::string out;
    for (const auto& line : ScreenLines()) out += line + "\n";
    return out + text::kPrompt + "<flush>";
}

struct Outcome {
    int status;
    std::string out;
};

// Each call gets a new console, so the output belongs to this run alone.
Outcome RunTool(Registry& reg, const std::string& input) {
    FakeConsole console(input);
    const int status = RunRegTool(reg, console);
    return {status, console.out};
}

// Fails the test on any registry access.
class UntouchableRegistry : public Registry {
public:
    std::unique_ptr<RegistryKey> OpenKey(const std::string& path, RegAccess) override {
        // A non-fatal failure is recorded and the key then reported as absent, so the tool can run
        // to its end and the output is still compared.
        ADD_FAILURE() << "opened " << path;
        return nullptr;
    }
    std::unique_ptr<RegistryKey> CreateKey(const std::string& path) override {
        ADD_FAILURE() << "created " << path;
        return nullptr;
    }
    bool DeleteTree(const std::string& path) override {
        ADD_FAILURE() << "deleted " << path;
        return false;
    }
    std::string LastErrorText() const override { return ""; }
};

TEST(RegTool, ScreenIsExact) {
    const auto& lines = ScreenLines();
    ASSERT_EQ(lines.size(), 9u);
    // The wide space is written as an escape because it could not be told from an ordinary one in
    // the source.
    EXPECT_EQ(lines[1], "ZADAzirodo\u3000レジストリコンバータ＆リムーバ  ver.1.02");
    EXPECT_EQ(lines[8], std::string(67, '-'));
    EXPECT_EQ(std::string(text::kPrompt), "処理を選んでください : ");
}

TEST(RegTool, InputsThatTouchNoRegistry) {
    // Command 9 quits without a message, in hexadecimal as well. Empty input reads as 0 and so
    // counts as an unknown command, and "10" is judged as a whole number, not by its first digit.
    // An unknown command still ends with status 0; text that is no integer gives 1.
    const struct {
        std::string input;
        int status;
        std::string after_screen;
    } cases[] = {
        {"9\r\n", 0, "\n"},
        {"$9", 0, "\n"},
        {"0\n", 0, "\n正しいコマンドではありません。\n"},
        {"4\n", 0, "\n正しいコマンドではありません。\n"},
        {"10\n", 0, "\n正しいコマンドではありません。\n"},
        {"-1\n", 0, "\n正しいコマンドではありません。\n"},
        {"", 0, "\n正しいコマンドではありません。\n"},
        {"abc\r\n", 1, "\n'abc' は正しい整数ではありません。\n"},
        {"1x\r\n", 1, "\n'1x' は正しい整数ではありません。\n"},
    };
    for (const auto& c : cases) {
        UntouchableRegistry reg;
        const Outcome got = RunTool(reg, c.input);
        EXPECT_EQ(got.status, c.status) << c.input;
        EXPECT_EQ(got.out, Screen() + c.after_screen) << c.input;
    }
}

TEST(RegTool, ResultLinesOfTheCommands) {
    const std::string pre = kPredecessorKey, own = kSettingsKey;
    // Each case starts from an empty registry, and setup creates the keys and refusals it needs.
    // pre_after and own_after tell whether the predecessor's key and the tool's own key exist
    // afterwards. An own key that is empty, or can only be read, is enough to stop a migration. A
    // predecessor that cannot be opened at all is reported like a missing one, whereas one that
    // can only be read is still moved.
    const struct {
        const char* name;
        std::function<void(MemoryRegistry&)> setup;
        std::string input;
        std::string line;
        bool pre_after, own_after;
    } cases[] = {
        {"migrate, nothing there", [](MemoryRegistry&) {}, "1", text::kNoPredecessorToMove,
         false, false},
        {"migrate, only own", [&](MemoryRegistry& r) { Seed(r, own); }, "1",
         text::kNoPredecessorToMove, false, true},
        {"migrate, predecessor unopenable",
         [&](MemoryRegistry& r) { Seed(r, pre); r.DenyOpen(pre); }, "1", text::kNoPredecessorToMove, true, false},
        {"migrate, own exists empty", [&](MemoryRegistry& r) { Seed(r, pre); r.CreateKey(own); },
         "1", text::kSettingsExist, true, true},
        {"migrate, own readable only",
         [&](MemoryRegistry& r) { Seed(r, pre); r.CreateKey(own); r.DenyFullAccess(own); }, "1",
         text::kSettingsExist, true, true},
        {"migrate", [&](MemoryRegistry& r) { Seed(r, pre); }, "1", text::kMoved, false, true},
        {"migrate, predecessor readable only",
         [&](MemoryRegistry& r) { Seed(r, pre); r.DenyFullAccess(pre); }, "\n 1",
         text::kMoved, false, true},
        {"delete predecessor, absent", [&](MemoryRegistry& r) { Seed(r, own); }, "2",
         text::kNoPredecessor, false, true},
        {"delete predecessor", [&](MemoryRegistry& r) { Seed(r, pre); Seed(r, own); }, "  2",
         text::kDeleted, false, true},
        {"delete predecessor refused",
         [&](MemoryRegistry& r) { Seed(r, pre); r.FailDelete(JoinKey(pre, "Others\\Types")); },
         "2", text::kDeleteFailed, true, false},
        {"delete own, absent", [&](MemoryRegistry& r) { Seed(r, pre); }, "3", text::kNoSettings,
         true, false},
        {"delete own", [&](MemoryRegistry& r) { Seed(r, pre); Seed(r, own); }, "+3",
         text::kDeleted, true, false},
        {"delete own, readable only and refused",
         [&](MemoryRegistry& r) { Seed(r, own); r.DenyFullAccess(own); r.FailDelete(own); },
         "3", text::kDeleteFailed, false, true},
    };
    for (const auto& c : cases) {
        // A new registry for each case, so refusals set by one do not reach the next.
        MemoryRegistry reg;
        c.setup(reg);
        const Outcome got = RunTool(reg, c.input);
        // Status 0 in all these cases, even for a refused deletion: the printed line alone tells
        // the outcome.
        EXPECT_EQ(got.status, 0) << c.name;
        EXPECT_EQ(got.out, Screen() + "\n" + c.line + "\n") << c.name;
        // This asks the MemoryRegistry itself and has to see a key even where opening it is
        // denied, as in the unopenable predecessor case.
        EXPECT_EQ(reg.KeyExists(pre), c.pre_after) << c.name;
        EXPECT_EQ(reg.KeyExists(own), c.own_after) << c.name;
    }
}

TEST(MigrateSettings, MovesEveryValueAndSubkeyExactly) {
    MemoryRegistry reg;
    Seed(reg, kPredecessorKey);
    // A neighbour under the same parent key, to show that the move removes the predecessor's key
    // and nothing beside it.
    reg.CreateKey("Software\\QAV Soft\\Other");
    const Outcome got = RunTool(reg, "1\r\n");
    EXPECT_EQ(got.status, 0);
    EXPECT_EQ(got.out, Screen() + "\n" + text::kMoved + "\n");
    EXPECT_EQ(Snapshot(reg, kSettingsKey), SeedTree());
    EXPECT_FALSE(reg.KeyExists(kPredecessorKey));
    EXPECT_TRUE(reg.KeyExists("Software\\QAV Soft\\Other"));
}

TEST(MigrateSettings, BothKeysPresentLeavesBothAsTheyWere) {
    MemoryRegistry reg;
    Seed(reg, kPredecessorKey);
    // Differs from the seed tree in "Ver" and has a subkey the seed lacks, so overwriting, merging
    // or replacing would each show in the snapshot.
    const Tree own = {{"", {{"Ver", regtype::kSz, StringData("1.30")}}}, {"Panic", {}}};
    Seed(reg, kSettingsKey, own);
    const Outcome got = RunTool(reg, "1");
    EXPECT_EQ(got.status, 0);
    EXPECT_EQ(got.out, Screen() + "\n" + text::kSettingsExist + "\n");
    EXPECT_EQ(Snapshot(reg, kPredecessorKey), SeedTree());
    EXPECT_EQ(Snapshot(reg, kSettingsKey), own);
}

// A failed copy ends with exit status 1 and the error on the console; the predecessor stays
// whole and what was copied before the failure stays in the destination.
TEST(MigrateSettings, RegistryFailureDuringTheCopy) {
    const std::string pre = kPredecessorKey, own = kSettingsKey;
    // The copied trees follow from the order of the copy: a key's values come before its subkeys,
    // and "EmptyKey" and "Others" come before "Standard", which is never reached. With "dword"
    // refused, the five values ahead of it remain. With the default value of the top key refused,
    // that key exists but is empty. With "Deep" refused, "Others\\Types" is already complete. The
    // message shows "(既定)" for the value without a name.
    const struct {
        const char* name;
        std::function<void(MemoryRegistry&)> inject;
        std::string message;
        Tree copied;  // exactly what the destination holds afterwards
    } cases[] = {
        {"value write refused",
         [&](MemoryRegistry& r) { r.FailWrite(JoinKey(own, "Others\\Types"), "dword"); },
         "キー HKEY_CURRENT_USER\\Software\\QAV Soft\\KYRC\\Others\\Types の値 'dword' を"
         "書き込めませんでした。アクセスが拒否されました。",
         {{"", SeedTree().at("")},
          {"EmptyKey", {}},
          {"Others", SeedTree().at("Others")},
          {"Others\\Types",
           std::vector<RegValue>(SeedTree().at("Others\\Types").begin(),
                                 SeedTree().at("Others\\Types").begin() + 5)}}},
        {"default value write refused",
         [&](MemoryRegistry& r) { r.FailWrite(own, ""); },
         "キー HKEY_CURRENT_USER\\Software\\QAV Soft\\KYRC の値 '(既定)' を"
         "書き込めませんでした。アクセスが拒否されました。",
         {{"", {}}}},
        {"subkey create refused",
         [&](MemoryRegistry& r) { r.FailCreate(JoinKey(own, "Others\\Types\\Deep")); },
         "キー HKEY_CURRENT_USER\\Software\\QAV Soft\\KYRC\\Others\\Types\\Deep を"
         "作成できませんでした。アクセスが拒否されました。",
         {{"", SeedTree().at("")},
          {"EmptyKey", {}},
          {"Others", SeedTree().at("Others")},
          {"Others\\Types", SeedTree().at("Others\\Types")}}},
    };
    for (const auto& c : cases) {
        MemoryRegistry reg;
        Seed(reg, pre);
        // The refusals name paths under the destination, so the seeded source is not affected by
        // them.
        c.inject(reg);
        const Outcome got = RunTool(reg, "1\n");
        EXPECT_EQ(got.status, 1) << c.name;
        EXPECT_EQ(got.out, Screen() + "\n" + c.message + "\n") << c.name;
        // Deleting the source has to wait until the copy is complete, so a failure on the way
        // leaves every key and value of it in place.
        EXPECT_EQ(Snapshot(reg, pre), SeedTree()) << c.name;
        EXPECT_EQ(Snapshot(reg, own), c.copied) << c.name;
    }
}

TEST(MigrateSettings, SourceThatCannotBeDeletedIsReportedAfterAFullCopy) {
    MemoryRegistry reg;
    Seed(reg, kPredecessorKey);
    reg.FailDelete(kPredecessorKey);
    const Outcome got = RunTool(reg, "1\n");
    // Unlike the delete commands, where a refusal still ends with status 0, a migration that
    // cannot remove its source counts as an error.
    EXPECT_EQ(got.status, 1);
    EXPECT_EQ(got.out, Screen() + "\nキー HKEY_CURRENT_USER\\Software\\QAV Soft\\Ulvo Changer "
                                  "は複写しましたが、削除できませんでした。"
                                  "アクセスが拒否されました。\n");
    // Both keys are now complete. A second migration would stop at the existing settings, as the
    // test with both keys present shows.
    EXPECT_EQ(Snapshot(reg, kPredecessorKey), SeedTree());
    EXPECT_EQ(Snapshot(reg, kSettingsKey), SeedTree());
}

}  // namespace
}  // namespace kyrc
