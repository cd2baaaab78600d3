/*
 * Feeds help text to HelpFile::Parse and checks what can be asked of the parsed result: title,
 * topics by context number, keyword index and full-text search. Most tests share one small sample,
 * so an edit to it changes expected counts and results in several of them. Malformed input must
 * throw EHelpFileError with a message that helps to locate the mistake. The last test parses the
 * real help file from the source tree.
 */
#include "shell/help_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace kyrc {
namespace {

// Mixes a byte order mark, a comment line, CRLF and LF endings on purpose. Topic 0 stands before
// the #group line, so its group stays empty, while both later topics fall under 基本設定.
const char kSample[] =
    "\xEF\xBB\xBF## sample\r\n"
    "#title テストのヘルプ\r\n"
    "#topic 0 目次\r\n"
    "はじめに読むページです。\r\n"
    "#group 基本設定\n"
    "#topic 11 壁紙フォルダ\n"
    "#keywords 壁紙フォルダ; フォルダ;; Folder \n"
    "\n"
    "壁紙にする画像の入ったフォルダを\n"
    "指定します。\n"
    "\n"
    "最大20個まで追加できます。\n"
    "\n"
    "#topic 12 自動変更間隔\n"
    "#keywords 間隔; フォルダ\n"
    "壁紙を変える間隔を分で指定します。Interval\n";

TEST(HelpFile, ParsesTitleGroupsKeywordsAndText) {
    const HelpFile file = HelpFile::Parse(kSample);
    EXPECT_EQ(file.Title(), "テストのヘルプ");
    ASSERT_EQ(file.Topics().size(), 3u);
    const HelpTopic* t = file.Find(11);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->title, "壁紙フォルダ");
    EXPECT_EQ(t->group, "基本設定");
    // The empty piece between the two semicolons is dropped and the blanks around "Folder" are
    // trimmed.
    EXPECT_EQ(t->keywords, (std::vector<std::string>{"壁紙フォルダ", "フォルダ", "Folder"}));
    // Blank lines at either end of a topic are cut, but the one between paragraphs is kept.
    EXPECT_EQ(t->text, "壁紙にする画像の入ったフォルダを\n指定します。\n\n最大20個まで追加できます。");
    EXPECT_EQ(file.Find(0)->group, "");
    EXPECT_EQ(file.Find(0)->text, "はじめに読むページです。");
    EXPECT_EQ(file.Find(13), nullptr);
}

TEST(HelpFile, IndexFiltersAndSortsKeywords) {
    const HelpFile file = HelpFile::Parse(kSample);
    const auto all = file.Index("");
    // Topic 11 gives three keywords and topic 12 two; フォルダ is in both and becomes one entry with
    // two contexts, so 5 - 1 = 4.
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[0].keyword, "Folder");  // ASCII sorts before kana
    const auto folders = file.Index("フォルダ");
    ASSERT_EQ(folders.size(), 2u);
    EXPECT_EQ(folders[0].keyword, "フォルダ");
    EXPECT_EQ(folders[0].contexts, (std::vector<int>{11, 12}));
    EXPECT_EQ(folders[1].keyword, "壁紙フォルダ");
    EXPECT_EQ(file.Index("fOLD").size(), 1u);
    EXPECT_TRUE(file.Index("ない言葉").empty());
}

TEST(HelpFile, SearchNeedsEveryWordInTitleOrText) {
    const HelpFile file = HelpFile::Parse(kSample);
    struct Case { const char* query; std::vector<int> found; } cases[] = {
        {"壁紙", {11, 12}},
        {"壁紙　間隔", {12}},  // full-width space parts words too
        {"interval", {12}},
        {"目次", {0}},
        {"最大20 フォルダ", {11}},
        {"  ", {}},
        {"見つからない", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(file.Search(c.query), c.found) << c.query;
}

TEST(HelpFile, BadInputNamesTheLine) {
    // Each message is only a fragment that what() must contain. Line numbers count from 1.
    struct Case { const char* text; const char* message; } cases[] = {
        {"本文だけ\n", "1 行目"},
        {"#topic 1 A\n#topic 1 B\n", "2 行目: トピック番号 1 が重複"},
        {"#topic x A\n", "番号が正しくありません"},
        {"#topic 5\n", "番号と題名"},
        {"#topic 5題名\n", "番号と題名"},
        {"#keywords a\n", "#topic の外"},
        {"#topic 1 A\n#picture x\n", "2 行目: 不明な指令 #picture"},
        {"#topic 1 A\n# \n", "指令がありません"},
        {"#topic 1 A\n\xFF\xFE\n", "UTF-8"},
        {"## only a comment\n", "トピックがありません"},
        {"", "トピックがありません"},
    };
    for (const Case& c : cases) {
        try {
            HelpFile::Parse(c.text);
            ADD_FAILURE() << "no error for: " << c.text;
        } catch (const EHelpFileError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

// The shipped file: parses, and holds a topic for every context number the dialogs use.
TEST(HelpFile, ShippedFileCoversEveryHelpContext) {
    std::ifstream in(KYRC_SOURCE_DIR "/help/KYRC.HLP", std::ios::binary);
    ASSERT_TRUE(in) << "help/KYRC.HLP missing";
    std::stringstream buffer;
    buffer << in.rdbuf();
    const HelpFile file = HelpFile::Parse(buffer.str());
    const int used[] = {0,  11, 12, 13, 21, 22, 23, 24, 25, 26, 27, 31, 32, 33, 41,
                        42, 43, 51, 52, 61, 71, 72, 73, 74, 75, 79};
    for (int context : used) {
        const HelpTopic* t = file.Find(context);
        // Has to be an ASSERT, because the next checks dereference t.
        ASSERT_NE(t, nullptr) << context;
        EXPECT_FALSE(t->text.empty()) << context;
        EXPECT_FALSE(t->keywords.empty()) << context;
    }
}

}  // namespace
}  // namespace kyrc
