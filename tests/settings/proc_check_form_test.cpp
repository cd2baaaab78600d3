// The monitored-programs list rules.
#include "settings/proc_check_form.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/memory_registry.h"

namespace kyrc {
namespace {

// The name starts after the last backslash, slash or drive colon: d:game.exe gives GAME.EXE. Only
// the ASCII letters change, so the full-width ones keep their case.
TEST(ProgramName, FileNamePartUpperCased) {
    struct Case { const char* path; const char* name; } cases[] = {
        {"c:\\tools\\myapp.exe", "MYAPP.EXE"}, {"d:game.exe", "GAME.EXE"},
        {"Notepad.exe", "NOTEPAD.EXE"},       {"C:\\表\\ａｂｃ.exe", "ａｂｃ.EXE"},
        {"/unix/path/x.com", "X.COM"},
    };
    for (const Case& c : cases) EXPECT_EQ(ProgramName(c.path), c.name);
}

// GoogleTest builds a new fixture for each test, so registry and list start fresh and no test sees
// another's data.
class CheckProcListTest : public ::testing::Test {
protected:
    void Store(const std::string& text) {
        auto key = registry.CreateKey("Software\\QAV Soft\\KYRC\\Others");
        key->WriteValue(RegValue{"Process", regtype::kSz, StringData(text)});
    }
    // The opened key is used without a check, so it must exist: call this after Store or a
    // successful Save.
    std::string Stored() {
        RegValue v;
        registry.OpenKey("Software\\QAV Soft\\KYRC\\Others", RegAccess::Read)->ReadValue("Process", v);
        return StringFromData(v.data);
    }
    MemoryRegistry registry;
    CheckProcList list;
};

TEST_F(CheckProcListTest, LoadsSortedWithTheDefaultAndTheStoredForms) {
    // A null entry means no stored value and gives the default list. An empty stored string is a
    // list in its own right and gives no items.
    struct Case { const char* stored; std::vector<std::string> items; } cases[] = {
        {nullptr, {"DEFRAG.EXE", "SCANDSKW.EXE"}},
        {"", {}},
        {"b.exe;A.EXE;c.exe", {"A.EXE", "b.exe"}},  // the last entry lacks its ";"
        {"X.EXE;x.exe;", {"X.EXE", "x.exe"}},       // stored as is, duplicates too
    };
    for (const Case& c : cases) {
        // Clears the previous row's value, so that the null row really finds none; it has to come
        // before Store.
        registry.DeleteTree("Software\\QAV Soft\\KYRC");
        if (c.stored) Store(c.stored);
        // This entry must vanish, which shows that Load replaces the list and does not add to it.
        list.AddFile("stale.exe");
        list.Load(registry);
        EXPECT_EQ(list.Items(), c.items) << (c.stored ? c.stored : "(missing)");
    }
}

TEST_F(CheckProcListTest, EditingRulesAndSave) {
    Store("notepad.exe;");
    list.Load(registry);
    // The result is the index where the entry landed, or -1 when it was refused as a duplicate.
    EXPECT_EQ(list.AddRunning("NOTEPAD.EXE"), -1);  // equal, case ignored
    EXPECT_EQ(list.AddRunning("CALC.EXE"), 0);
    // The path is cut to its upper-cased name, which sorts just before its lower-case equal, at
    // index 1.
    EXPECT_EQ(list.AddFile("C:\\Apps\\notepad.exe"), 1);  // browsing adds it a second time
    EXPECT_EQ(list.Items(), (std::vector<std::string>{"CALC.EXE", "NOTEPAD.EXE", "notepad.exe"}));
    list.Save(registry);
    EXPECT_EQ(Stored(), "CALC.EXE;NOTEPAD.EXE;notepad.exe;");

    // The list has three entries, so 3 is the first index past the end.
    EXPECT_FALSE(list.Delete(3));
    EXPECT_FALSE(list.Delete(-1));
    while (!list.Items().empty()) EXPECT_TRUE(list.Delete(0));
    list.Save(registry);
    // An emptied list is stored as an empty string, not removed, so the next load gives an empty
    // list and not the default.
    EXPECT_EQ(Stored(), "");
}

TEST_F(CheckProcListTest, StoreErrorsPropagate) {
    registry.FailWrite("Software\\QAV Soft\\KYRC\\Others", "Process");
    list.AddFile("a.exe");
    EXPECT_THROW(list.Save(registry), ERegistryException);
}

TEST_F(CheckProcListTest, WrongTypedValueGivesTheDefaultAndIsReported) {
    auto key = registry.CreateKey("Software\\QAV Soft\\KYRC\\Others");
    key->WriteValue(RegValue{"Process", regtype::kDword, {1, 0, 0, 0}});
    list.AddFile("stale.exe");
    // Load throws, yet the list already holds the default by then: the caller gets both the error
    // and a usable list.
    EXPECT_THROW(list.Load(registry), ERegistryException);
    EXPECT_EQ(list.Items(), (std::vector<std::string>{"DEFRAG.EXE", "SCANDSKW.EXE"}));
}

class FakeSnapshot : public ToolHelpFunctions {
public:
    explicit FakeSnapshot(std::vector<std::string> files, bool ok = true)
        : files_(std::move(files)), ok_(ok) {}
    bool CreateSnapshot(SnapshotId& id) override { id = 7; return ok_; }
    // Rewinds and hands over to Next, so an empty list already ends at First.
    bool First(SnapshotId, ProcessEntry& e) override { pos_ = 0; return Next(0, e); }
    bool Next(SnapshotId, ProcessEntry& e) override {
        if (pos_ >= files_.size()) return false;
        e.exe_file = files_[pos_++];
        return true;
    }
    void Close(SnapshotId) override { ++*closes; }
    // Shared because the fake itself is moved into TToolHelp; a test keeps a copy of this pointer
    // to read the count afterwards.
    std::shared_ptr<int> closes = std::make_shared<int>(0);

private:
    std::vector<std::string> files_;
    bool ok_;
    size_t pos_ = 0;
};

TEST(ListRunningProcesses, FileNamesUpperCasedSortedAndTheSnapshotClosed) {
    auto fake = std::make_unique<FakeSnapshot>(std::vector<std::string>{
        "C:\\windows\\system32\\svchost.exe", "explorer.exe", "C:\\windows\\system32\\svchost.exe"});
    // Taken before the move, after which fake is null.
    auto closes = fake->closes;
    TToolHelp help(std::move(fake));
    // Folders are cut off, and two processes of one program stay two entries.
    EXPECT_EQ(ListRunningProcesses(help).Items(),
              (std::vector<std::string>{"EXPLORER.EXE", "SVCHOST.EXE", "SVCHOST.EXE"}));
    EXPECT_EQ(*closes, 1);

    // The snapshot fails, so a.exe must not appear; null functions in the next case give the same
    // empty list.
    TToolHelp refused(std::make_unique<FakeSnapshot>(std::vector<std::string>{"a.exe"}, false));
    EXPECT_EQ(ListRunningProcesses(refused).Count(), 0);
    TToolHelp none(nullptr);
    EXPECT_EQ(ListRunningProcesses(none).Count(), 0);
}

}  // namespace
}  // namespace kyrc
