/*
 * Runs popup menus and item trees without a screen: a scripted tracker takes the place of the real
 * menu window and returns the command number that a test wants picked. A test sets choose, calls
 * Popup, and then looks at what the handlers recorded, so choose has to be set before each Popup.
 * Further tests build item trees directly and check positions, command numbers and lookup.
 */
#include "core/menu.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace kyrc {
namespace {

// Chooses what the test says, and can change the menu while it is "open".
class ScriptedTracker : public MenuTracker {
public:
    unsigned Track(const TMenuItem&, int x, int y) override {
        shown_at = std::to_string(x) + "," + std::to_string(y);
        ++shows;
        // Runs before choose is returned, so a change made here falls between showing the menu and
        // acting on the chosen command.
        if (while_open) while_open();
        return choose;
    }
    unsigned choose = 0;
    std::function<void()> while_open;
    std::string shown_at;
    int shows = 0;
};

TEST(PopupMenu, ClicksTheChosenItemWithItselfAsSender) {
    ScriptedTracker tracker;
    TPopupMenu menu(nullptr, tracker);
    std::vector<std::string> clicks;
    // The cast holds because this handler is attached to menu items only, and each click passes
    // the item itself.
    const TNotifyEvent record = [&](TComponent& sender) {
        clicks.push_back(static_cast<TMenuItem&>(sender).Caption() + "/" +
                         std::to_string(sender.Tag()));
    };
    menu.Items().Add("設定...", record);
    TMenuItem& help = menu.Items().Add("ヘルプ");
    TMenuItem& about = help.Add("ﾊﾞｰｼﾞｮﾝ情報", record);
    menu.Items().AddSeparator();
    TMenuItem& force = menu.Items().Add("強制変更", record);
    force.SetTag(9000);
    int popups = 0;
    menu.OnPopup = [&](TComponent&) { ++popups; };

    tracker.choose = force.Command();
    menu.Popup(1012, 752);
    tracker.choose = about.Command();
    menu.Popup(0, 0);
    tracker.choose = 0;  // closed without a choice
    menu.Popup(0, 0);
    // A disabled item's command is ignored even if the tracker returns it: clicks stays at two
    // entries, while OnPopup has run for all four calls.
    force.SetEnabled(false);
    tracker.choose = force.Command();
    menu.Popup(0, 0);

    EXPECT_EQ(clicks, (std::vector<std::string>{"強制変更/9000", "ﾊﾞｰｼﾞｮﾝ情報/0"}));
    EXPECT_EQ(popups, 4);
    // Count covers direct children only: three captioned items and the separator make 4, and the
    // item under help is left out.
    EXPECT_EQ(menu.Items().Count(), 4);
    EXPECT_TRUE(menu.Items().Items(2).IsSeparator());
}

TEST(PopupMenu, AnItemDestroyedWhileTheMenuIsOpenIsNotClicked) {
    ScriptedTracker tracker;
    TPopupMenu menu(nullptr, tracker);
    bool clicked = false;
    TMenuItem* doomed = &menu.Items().Add("x", [&](TComponent&) { clicked = true; });
    menu.Items().Add("y");
    // The command is read now because doomed no longer exists once Popup returns.
    tracker.choose = doomed->Command();
    tracker.while_open = [&] { delete doomed; };
    menu.Popup(0, 0);
    EXPECT_FALSE(clicked);
    ASSERT_EQ(menu.Items().Count(), 1);
    EXPECT_EQ(menu.Items().Items(0).Caption(), "y");
}

TEST(PopupMenu, CommandsAreDistinctAndFoundInSubmenus) {
    ScriptedTracker tracker;
    TPopupMenu menu(nullptr, tracker);
    TMenuItem& a = menu.Items().Add("a");
    TMenuItem& b = a.Add("b");
    EXPECT_NE(a.Command(), b.Command());
    EXPECT_NE(a.Command(), 0u);
    EXPECT_EQ(menu.Items().FindCommand(b.Command()), &b);
    // 0 is what the tracker returns for no choice, so it must match no item.
    EXPECT_EQ(menu.Items().FindCommand(0), nullptr);
}

}  // namespace
}  // namespace kyrc

namespace kyrc {
namespace {

TEST(MenuItem, InsertedItemsStandWhereAskedAndKeepTheOthersNumbers) {
    TMenuItem root(nullptr);
    TMenuItem& first = root.Add("強制変更");
    TMenuItem& last = root.Add("終了");
    const unsigned before = last.Command();
    TMenuItem& between = root.Insert(1, "前の壁紙に戻す");
    // Out-of-range positions are clamped: -5 puts the item first and 99 puts it last.
    TMenuItem& front = root.Insert(-5, "先頭");
    TMenuItem& end = root.Insert(99, "末尾");
    ASSERT_EQ(root.Count(), 5);
    EXPECT_EQ(&root.Items(0), &front);
    EXPECT_EQ(&root.Items(1), &first);
    EXPECT_EQ(&root.Items(2), &between);
    EXPECT_EQ(&root.Items(3), &last);
    EXPECT_EQ(&root.Items(4), &end);
    EXPECT_EQ(last.Command(), before);
    EXPECT_EQ(root.IndexOf(between), 2);
    EXPECT_EQ(root.FindCommand(between.Command()), &between);

    TMenuItem& sub = between.Add("モニター1");
    between.Add("モニター2");
    EXPECT_EQ(between.IndexOf(sub), 0);
    // IndexOf looks at direct children only, unlike FindCommand, which also searches submenus.
    EXPECT_EQ(root.IndexOf(sub), -1);
    // Copied first, since sub must not be used after Clear.
    const unsigned gone = sub.Command();
    between.Clear();
    EXPECT_EQ(between.Count(), 0);
    EXPECT_EQ(root.FindCommand(gone), nullptr);
    EXPECT_EQ(root.Count(), 5);
}

}  // namespace
}  // namespace kyrc
