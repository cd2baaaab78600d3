/*
 * Checks the reading of the process list: the walk through a snapshot, the list box filled from
 * it, and the search for monitored programs by file name. The fake functions share a State with
 * the tests, where open counts snapshots not yet closed and taken those that were made. A snapshot
 * closes itself at the end of its scope, so open has to come back to zero. The TToolHelp built
 * from null stands for a system without these functions.
 */
#include "watchers/toolhelp.h"

#include <gtest/gtest.h>

#include "tests/watchers/fakes.h"

namespace kyrc {
namespace {

// A list box that records what is done to it.
class RecordingList : public ListBoxSink {
public:
    // The old item shows whether a fill cleared the list first.
    std::vector<std::string> items{"old item"};
    std::vector<std::string> log;
    int fail_after = -1;  // Add throws once this many items were added

    void BeginUpdate() override { log.push_back("begin"); }
    void Clear() override {
        log.push_back("clear");
        items.clear();
    }
    void Add(const std::string& item) override {
        if (fail_after >= 0 && static_cast<int>(items.size()) == fail_after)
            throw std::runtime_error("no room");
        // Not logged, so a complete fill reads begin, clear, end, however many items it adds.
        items.push_back(item);
    }
    void EndUpdate() override { log.push_back("end"); }
};

class ToolHelpTest : public ::testing::Test {
protected:
    // The fake is owned by tool_help, and this shared state is how a test still reaches it. It is
    // handed over in the next member's initializer, so it must come first.
    std::shared_ptr<FakeToolHelpFunctions::State> state =
        std::make_shared<FakeToolHelpFunctions::State>();
    TToolHelp tool_help{std::make_unique<FakeToolHelpFunctions>(state)};
    TToolHelp missing{nullptr};

    void SetUp() override {
        // The paths cover a name without a folder, one file running twice, names outside ASCII,
        // and a drive colon with no folder. The list is set anew for each test.
        state->processes = {{0, "[System Process]"},
                            {4, "C:\\Windows\\System32\\svchost.exe"},
                            {8, "C:\\Program Files\\Foo\\Foo.EXE"},
                            {9, "C:\\Windows\\System32\\svchost.exe"},
                            {12, "D:\\表\\壁紙.exe"},
                            {13, "E:bare.exe"}};
    }
};

TEST_F(ToolHelpTest, WalksEverySnapshotEntryAndClosesIt) {
    EXPECT_TRUE(tool_help.Available());
    std::vector<std::uint32_t> ids;
    {
        ProcessEntry e;
        // FirstProcess already fills in the first entry, so the loop has to use it before it asks
        // for the next.
        ProcessSnapshot snapshot = tool_help.FirstProcess(e);
        ASSERT_TRUE(snapshot);
        do ids.push_back(e.process_id);
        while (tool_help.NextProcess(snapshot, e));
        // Asking once more past the end must still give no.
        EXPECT_FALSE(tool_help.NextProcess(snapshot, e));
        EXPECT_EQ(state->open, 1);  // NextProcess never closes
    }
    EXPECT_EQ(ids, (std::vector<std::uint32_t>{0, 4, 8, 9, 12, 13}));
    EXPECT_EQ(state->open, 0);
}

TEST_F(ToolHelpTest, NoSnapshotLeavesNothingOpen) {
    ProcessEntry e;
    EXPECT_FALSE(missing.Available());
    EXPECT_FALSE(missing.FirstProcess(e));
    state->refuse_snapshot = true;
    EXPECT_FALSE(tool_help.FirstProcess(e));
    state->refuse_snapshot = false;
    state->processes.clear();  // no first entry: the snapshot taken is closed again
    EXPECT_FALSE(tool_help.FirstProcess(e));
    // A refused snapshot is not counted, so the one taken belongs to the empty process list.
    EXPECT_EQ(state->taken, 1);
    EXPECT_EQ(state->open, 0);
    // A snapshot that was never taken must be accepted and give no entry.
    ProcessSnapshot none;
    EXPECT_FALSE(tool_help.NextProcess(none, e));
}

TEST_F(ToolHelpTest, ListGetsFileNamesInSnapshotOrder) {
    RecordingList list;
    // Setting the list fills it at once, without a call to RefreshProcessList.
    tool_help.SetProcessListDisp(&list);
    EXPECT_EQ(tool_help.ProcessListDisp(), &list);
    EXPECT_EQ(list.items, (std::vector<std::string>{"[System Process]", "svchost.exe", "Foo.EXE",
                                                    "svchost.exe", "壁紙.exe", "bare.exe"}));
    EXPECT_EQ(list.log, (std::vector<std::string>{"begin", "clear", "end"}));
    EXPECT_EQ(state->open, 0);

    state->processes.resize(1);
    // The refresh replaces the six names with the one that is left.
    tool_help.RefreshProcessList();
    EXPECT_EQ(list.items, (std::vector<std::string>{"[System Process]"}));
}

TEST_F(ToolHelpTest, ListIsClearedWithoutSnapshotFunctions) {
    RecordingList list;
    missing.SetProcessListDisp(&list);
    EXPECT_TRUE(list.items.empty());
    EXPECT_EQ(list.log, (std::vector<std::string>{"begin", "clear", "end"}));
}

TEST_F(ToolHelpTest, FailingAddEndsTheUpdateAndClosesTheSnapshot) {
    RecordingList list;
    // The first two names go in and Foo.EXE, the third, throws. The exception reaches the caller,
    // but the update is ended and the snapshot closed on the way.
    list.fail_after = 2;
    EXPECT_THROW(tool_help.SetProcessListDisp(&list), std::runtime_error);
    EXPECT_EQ(list.log.back(), "end");
    EXPECT_EQ(state->open, 0);
}

TEST_F(ToolHelpTest, NullReferenceAndRemovalNotice) {
    RecordingList list, other;
    tool_help.SetProcessListDisp(&list);
    // From here on the log must stay empty, so that any touch of the removed list shows.
    list.log.clear();
    tool_help.Notification(&other);  // not ours: kept
    EXPECT_EQ(tool_help.ProcessListDisp(), &list);
    tool_help.Notification(&list);
    EXPECT_EQ(tool_help.ProcessListDisp(), nullptr);
    tool_help.RefreshProcessList();  // nothing to fill
    tool_help.SetProcessListDisp(nullptr);
    EXPECT_TRUE(list.log.empty());
    // The one snapshot is from the first fill; without a list no other is taken.
    EXPECT_EQ(state->taken, 1);
}

TEST_F(ToolHelpTest, MonitoredProgramRunsByFileNameIgnoringCase) {
    struct Case { std::vector<std::string> monitored; bool runs; };
    // The path of a process is cut to its file name and the monitored name is compared as given,
    // so an entry with a folder finds nothing.
    const Case cases[] = {
        {{"foo.exe"}, true},
        {{"FOO.EXE"}, true},
        {{"nothing.exe", "SvcHost.Exe"}, true},
        {{"bare.exe"}, true},  // after a drive colon
        {{"壁紙.exe"}, true},
        {{"C:\\Program Files\\Foo\\Foo.EXE"}, false},  // a folder part never matches
        {{"foo"}, false},                              // whole names only
        {{"oo.exe"}, false},
        {{}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MonitoredProgramRuns(tool_help, c.monitored), c.runs)
            << (c.monitored.empty() ? "" : c.monitored[0]);
        // A match may end the walk early, and the snapshot must be closed then too.
        EXPECT_EQ(state->open, 0);
    }
    EXPECT_FALSE(MonitoredProgramRuns(missing, {"foo.exe"}));
    state->refuse_snapshot = true;
    EXPECT_FALSE(MonitoredProgramRuns(tool_help, {"foo.exe"}));
}

}  // namespace
}  // namespace kyrc
