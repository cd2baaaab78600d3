/*
 * Drives TTrayIcon against a recording shell, so the tests can count and compare the add, modify
 * and delete requests without a taskbar. Most tests set a picture, make the icon visible, then
 * change properties or pass raw mouse messages to DispatchNotify, and compare shell.calls,
 * shell.waits and the strings left in events. Timers do not run here: SingleClickDone and RetryAdd
 * are called by hand at the moment the timer would fire. The icon list and its identifiers are
 * static, so a test that expects identifier 1 relies on earlier tests having destroyed their
 * icons.
 */
#include "shell/tray_icon.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/errors.h"
#include "fake_shell.h"

namespace kyrc {
namespace {

const char kCannotRegister[] = "タスクトレイにアイコンを登録できません。";

// The handle is the address of the object's own id_, so two live pictures have different, non-null
// handles. That lets a test tell by pointer which picture reached the shell.
class FakeImage : public IconImage {
public:
    explicit FakeImage(int id) : id_(id) {}
    void* Handle() const override { return const_cast<int*>(&id_); }

private:
    int id_;
};

class TrayIconTest : public ::testing::Test {
protected:
    TrayIconTest() : picture(std::make_shared<FakeImage>(1)), other(std::make_shared<FakeImage>(2)) {}

    // A shown icon, as the main form has it.
    TTrayIcon* ShownIcon() {
        // The form owns the icon, yet callers put it in a unique_ptr and delete it first. The
        // picture must be set before SetVisible, because an icon without one stays hidden.
        // Clearing the calls drops the add made here, so tests count from zero.
        auto* icon = new TTrayIcon(&form, shell);
        icon->SetIcon(&picture);
        icon->SetVisible(true);
        shell.calls.clear();
        return icon;
    }

    // Posts the notification and returns the events it fired.
    std::vector<std::string> Notify(TTrayIcon& icon, unsigned mouse_message) {
        // Clearing first means the result holds just what this one message fired. A delayed click
        // is not in it, since that fires from SingleClickDone.
        events.clear();
        TTrayIcon::DispatchNotify(icon.Identifier(), mouse_message);
        return events;
    }

    // Sets all five mouse handlers. OnMouseUp takes the place of the click rule, so tests about
    // single clicks set it back to null after calling this.
    void Record(TTrayIcon& icon) {
        const auto name = [](TMouseButton b) {
            return b == mbLeft ? std::string("left") : b == mbRight ? "right" : "middle";
        };
        icon.OnClick = [this](TComponent&) { events.push_back("click"); };
        icon.OnDblClick = [this](TComponent&) { events.push_back("dblclick"); };
        // A left press gives "down left 8 1012,752": the button, the shift state as a number, then
        // the position.
        icon.OnMouseDown = [this, name](TComponent&, TMouseButton b, TShiftState s, int x, int y) {
            events.push_back("down " + name(b) + " " + std::to_string(s) + " " +
                             std::to_string(x) + "," + std::to_string(y));
        };
        icon.OnMouseUp = [this, name](TComponent&, TMouseButton b, TShiftState s, int, int) {
            events.push_back("up " + name(b) + " " + std::to_string(s));
        };
        icon.OnMouseMove = [this](TComponent&, TShiftState s, int, int) {
            events.push_back("move " + std::to_string(s));
        };
    }

    // Members are destroyed in reverse order, so the shell declared first outlives the form and
    // the icons that still belong to it.
    FakeTrayShell shell;
    TComponent form{nullptr};
    TIcon picture;
    TIcon other;
    std::vector<std::string> events;
};

TEST_F(TrayIconTest, IdentifiersCountUpAndAreReusedUpToAHundred) {
    std::vector<std::unique_ptr<TTrayIcon>> icons;
    for (int i = 0; i < 100; ++i) icons.emplace_back(new TTrayIcon(&form, shell));
    EXPECT_EQ(icons.front()->Identifier(), 1u);
    EXPECT_EQ(icons.back()->Identifier(), 100u);
    EXPECT_EQ(TTrayIcon::TrayIconList().back().first, "100");
    // The exception is caught by hand because its text is compared too, not just its type.
    try {
        TTrayIcon extra(&form, shell);
        FAIL() << "a 101st icon was made";
    } catch (const EOutOfResources& e) {
        EXPECT_STREQ(e.what(), kCannotRegister);
    }
    EXPECT_EQ(TTrayIcon::TrayIconList().size(), 100u);
    EXPECT_EQ(form.ComponentCount(), 100);  // the refused one left its owner
    // Destroying the last icon frees number 100, and the next icon takes it again instead of
    // counting on to 101.
    icons.pop_back();
    icons.emplace_back(new TTrayIcon(&form, shell));
    EXPECT_EQ(icons.back()->Identifier(), 100u);
    icons.clear();
    EXPECT_TRUE(TTrayIcon::TrayIconList().empty());
    // With the last icon gone the shell has nothing attached, so attaching and detaching balance
    // even after the refused 101st icon.
    EXPECT_EQ(shell.attached, 0);
}

TEST_F(TrayIconTest, VisibleAddsWithTheRecordAndHidingDeletes) {
    TTrayIcon icon(&form, shell);
    EXPECT_EQ(icon.TipHelp(), "TipHelp");
    icon.SetVisible(true);  // no picture yet: stays hidden, silently
    EXPECT_FALSE(icon.Visible());
    EXPECT_TRUE(shell.calls.empty());

    icon.SetIcon(&picture);
    EXPECT_TRUE(shell.calls.empty());  // not registered: the change needs no shell call
    icon.SetVisible(true);
    ASSERT_EQ(shell.calls.size(), 1u);
    EXPECT_EQ(shell.calls[0].first, TrayAction::Add);
    EXPECT_EQ(shell.calls[0].second.id, 1u);
    // 7 is 1 + 2 + 4: the message, icon and tip flags together.
    EXPECT_EQ(shell.calls[0].second.flags, 7u);
    EXPECT_EQ(shell.calls[0].second.icon, picture.Handle());
    EXPECT_EQ(shell.calls[0].second.tip, "TipHelp");
    EXPECT_TRUE(icon.Registered());

    // Writing True again sends nothing. The two calls expected below are the add from before and
    // the delete from the next line.
    icon.SetVisible(true);
    icon.SetVisible(false);
    ASSERT_EQ(shell.calls.size(), 2u);
    EXPECT_EQ(shell.calls[1].first, TrayAction::Delete);
    EXPECT_FALSE(icon.Registered());
}

TEST_F(TrayIconTest, RefusedAddRaisesAndLeavesVisibleTrue) {
    TTrayIcon icon(&form, shell);
    icon.SetIcon(&picture);
    shell.refuse_add = true;
    try {
        icon.SetVisible(true);
        FAIL() << "no error";
    } catch (const EOutOfResources& e) {
        EXPECT_STREQ(e.what(), kCannotRegister);
    }
    // Visible is already True when the exception leaves SetVisible, so the property and the
    // registration differ from here on. That is why the next True counts as no change.
    EXPECT_TRUE(icon.Visible());
    EXPECT_FALSE(icon.Registered());
    shell.refuse_add = false;
    icon.SetVisible(true);  // does nothing until False was written
    // The single call is the refused add itself, as the fake records a request before it is known
    // to have worked.
    EXPECT_EQ(shell.calls.size(), 1u);
    icon.SetVisible(false);  // nothing registered: no delete either
    EXPECT_EQ(shell.calls.size(), 1u);
}

TEST_F(TrayIconTest, AnOwnerThatIsLoadingAddsTheIconWhenLoaded) {
    form.BeginLoading();
    // Made with new because the test deletes it halfway, to see the delete call while the form
    // still lives.
    TTrayIcon* icon = new TTrayIcon(&form, shell);
    icon->SetIcon(&picture);
    icon->SetVisible(true);
    EXPECT_TRUE(shell.calls.empty());
    // While the owner loads, Visible is only stored. The end of loading does the add that
    // SetVisible put off.
    form.EndLoading();
    ASSERT_EQ(shell.calls.size(), 1u);
    EXPECT_EQ(shell.calls[0].first, TrayAction::Add);
    delete icon;  // removes it from the tray
    EXPECT_EQ(shell.calls.back().first, TrayAction::Delete);

    // A refusal during loading goes to the code that loads the owner.
    TComponent form2(nullptr);
    form2.BeginLoading();
    // Declared after form2, so it is destroyed before its owner.
    TTrayIcon icon2(&form2, shell);
    icon2.SetIcon(&picture);
    icon2.SetVisible(true);
    shell.refuse_add = true;
    EXPECT_THROW(form2.EndLoading(), EOutOfResources);
}

TEST_F(TrayIconTest, TipIsCutAndOnlyAChangedTipReachesTheShell) {
    std::unique_ptr<TTrayIcon> icon(ShownIcon());
    // The title part is 13 bytes and the 49 letters bring it to 62. The first kanji would need
    // bytes 63 and 64, so the cut falls right before it.
    const std::string long_tip = "ZADAzirodo - " + std::string(49, 'a') + "壁紙.jpg";  // 62 + 2..
    icon->SetTipHelp(long_tip);
    ASSERT_EQ(shell.calls.size(), 1u);
    EXPECT_EQ(shell.calls[0].first, TrayAction::Modify);
    EXPECT_EQ(icon->TipHelp(), "ZADAzirodo - " + std::string(49, 'a'));
    icon->SetTipHelp(long_tip);
    // The new text is compared after cutting. Both calls cut to the tip already stored, so neither
    // reaches the shell.
    icon->SetTipHelp(long_tip + "differs after the limit");
    EXPECT_EQ(shell.calls.size(), 1u);

    icon->SetTipHelp("");
    ASSERT_EQ(shell.calls.size(), 2u);
    // An empty tip is still a change and is sent, but with 3 = 1 + 2, leaving out the 4 that marks
    // a tip.
    EXPECT_EQ(shell.calls[1].second.flags, 3u);  // no tip flag

    shell.refuse_modify = true;
    EXPECT_THROW(icon->SetTipHelp("ZADAzirodo - (なし)"), EOutOfResources);
    // The tip is stored before the shell is asked, so it keeps the new text even though the call
    // raised.
    EXPECT_EQ(icon->TipHelp(), "ZADAzirodo - (なし)");
}

TEST_F(TrayIconTest, IconIsCopiedAndANullIconHides) {
    std::unique_ptr<TTrayIcon> icon(ShownIcon());
    icon->SetIcon(&other);
    ASSERT_EQ(shell.calls.size(), 1u);
    EXPECT_EQ(shell.calls[0].first, TrayAction::Modify);
    EXPECT_EQ(shell.calls[0].second.icon, other.Handle());
    other.Clear();  // the tray icon keeps its own copy
    EXPECT_NE(icon->Icon().Handle(), nullptr);
    // Passing the icon's own picture back must neither clear it nor send a modify.
    icon->SetIcon(&icon->Icon());  // its own icon: nothing
    EXPECT_EQ(shell.calls.size(), 1u);

    icon->SetIcon(nullptr);
    // One modify from the earlier change, then two from the null: the picture is emptied at the
    // shell first, and after that the icon is hidden by a delete.
    ASSERT_EQ(shell.calls.size(), 3u);
    EXPECT_EQ(shell.calls[1].first, TrayAction::Modify);
    EXPECT_EQ(shell.calls[1].second.icon, nullptr);
    EXPECT_EQ(shell.calls[2].first, TrayAction::Delete);
    EXPECT_FALSE(icon->Visible());
    EXPECT_FALSE(icon->Icon().HasHandle());
}

TEST_F(TrayIconTest, NotificationsFireTheirEvents) {
    std::unique_ptr<TTrayIcon> icon(ShownIcon());
    Record(*icon);
    struct Case {
        unsigned message;
        std::vector<std::string> events;
    };
    // These are the Windows mouse messages from WM_MOUSEMOVE, 0x0200, to WM_MBUTTONDBLCLK, 0x0209.
    // The shift state carries the button: 8 left, 16 right, 32 middle. Right and middle double
    // clicks fire nothing.
    const Case cases[] = {
        {0x0200, {"move 0"}},
        {0x0201, {"down left 8 1012,752"}},  // the cursor's position, not the message's
        {0x0202, {"up left 8"}},             // OnMouseUp set: no click rule
        {0x0203, {"dblclick"}},
        {0x0204, {"down right 16 1012,752"}},
        {0x0205, {"up right 16"}},
        {0x0206, {}},
        {0x0207, {"down middle 32 1012,752"}},
        {0x0208, {"up middle 32"}},
        {0x0209, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(Notify(*icon, c.message), c.events) << c.message;
    // OnClick is set as well, but the release went to OnMouseUp, so no click wait was started.
    EXPECT_EQ(shell.waits, 0);

    events.clear();
    TTrayIcon::DispatchNotify(icon->Identifier() + 1, 0x0203);  // no such icon
    EXPECT_TRUE(events.empty());
    icon->SetEnabled(false);
    EXPECT_TRUE(Notify(*icon, 0x0200).empty());
    EXPECT_TRUE(Notify(*icon, 0x0203).empty());
}

TEST_F(TrayIconTest, ABalloonGoesWithTheIconsRecordAndItsClickIsAnEvent) {
    TTrayIcon hidden(&form, shell);
    hidden.SetIcon(&picture);
    EXPECT_FALSE(hidden.ShowBalloon("ZADAzirodo", "壁紙が見つかりません"));  // not on the taskbar
    EXPECT_TRUE(shell.calls.empty());

    std::unique_ptr<TTrayIcon> icon(ShownIcon());
    icon->SetTipHelp("ZADAzirodo - a.bmp");
    // The tip change above sent its own modify, which must not be counted with the balloon.
    shell.calls.clear();
    ASSERT_TRUE(icon->ShowBalloon("ZADAzirodo", "壁紙のフォルダが設定されていません。"));
    ASSERT_EQ(shell.calls.size(), 1u);
    // This refers into shell.calls, so its checks have to come before the list is cleared again
    // below.
    const TrayRecord& sent = shell.calls[0].second;
    EXPECT_EQ(shell.calls[0].first, TrayAction::Modify);
    // The balloon adds its flag to the usual three instead of replacing them, so message, icon and
    // tip are sent along unchanged.
    EXPECT_EQ(sent.flags, kNifMessage | kNifIcon | kNifTip | kNifInfo);
    EXPECT_EQ(sent.tip, "ZADAzirodo - a.bmp");  // the tip stays as it is
    EXPECT_EQ(sent.balloon_title, "ZADAzirodo");
    EXPECT_EQ(sent.balloon_text, "壁紙のフォルダが設定されていません。");

    int clicks = 0;
    icon->OnBalloonClick = [&](TComponent&) { ++clicks; };
    TTrayIcon::DispatchNotify(icon->Identifier(), kBalloonUserClick);
    EXPECT_EQ(clicks, 1);
    // A later change of the tip sends no balloon again.
    shell.calls.clear();
    icon->SetTipHelp("ZADAzirodo - b.bmp");
    ASSERT_EQ(shell.calls.size(), 1u);
    // The balloon belongs to one call. If its flag stayed in the record, each new tip would pop
    // the old balloon up again.
    EXPECT_EQ(shell.calls[0].second.flags & kNifInfo, 0u);
}

TEST_F(TrayIconTest, WithoutOnClickNoWaitStartsAndADoubleClickFiresOnlyOnDblClick) {
    std::unique_ptr<TTrayIcon> icon(ShownIcon());
    Record(*icon);
    // Without a click handler there is nothing to wait for, so a release starts no timer. The
    // other two are cleared to leave OnDblClick as the one event these messages could fire.
    icon->OnClick = nullptr;
    icon->OnMouseUp = nullptr;
    icon->OnMouseDown = nullptr;
    std::vector<std::string> all;
    // The order Windows sends for a double click: press, release, double click, release.
    for (unsigned m : {0x0201u, 0x0202u, 0x0203u, 0x0202u}) {
        const auto e = Notify(*icon, m);
        all.insert(all.end(), e.begin(), e.end());
    }
    TTrayIcon::SingleClickDone();
    EXPECT_EQ(all, (std::vector<std::string>{"dblclick"}));
    EXPECT_EQ(shell.waits, 0);
}

TEST_F(TrayIconTest, SingleClickFiresAfterTheWaitAndADoubleClickSwallowsIt) {
    std::unique_ptr<TTrayIcon> icon(ShownIcon());
    Record(*icon);
    // With OnMouseUp set, the release would go there and the click rule would not run.
    icon->OnMouseUp = nullptr;

    Notify(*icon, 0x0202);
    // The release alone fires no click. It starts a wait, because a double click may still follow.
    EXPECT_EQ(shell.waits, 1);
    events.clear();
    TTrayIcon::SingleClickDone();
    EXPECT_EQ(events, (std::vector<std::string>{"click"}));

    Notify(*icon, 0x0202);  // down, up: the wait starts
    EXPECT_EQ(Notify(*icon, 0x0203), (std::vector<std::string>{"dblclick"}));
    Notify(*icon, 0x0202);  // the second release ends the double click
    // Two waits so far: one from the first click and one from the first release of the double
    // click. The release after 0x0203 adds none, otherwise a click would follow each double click.
    EXPECT_EQ(shell.waits, 2);
    events.clear();
    TTrayIcon::SingleClickDone();
    EXPECT_TRUE(events.empty());

    Notify(*icon, 0x0202);  // a pending click is dropped when the icon is disabled
    // Disabling drops the pending click for good, and enabling again does not bring it back.
    icon->SetEnabled(false);
    icon->SetEnabled(true);
    events.clear();
    TTrayIcon::SingleClickDone();
    EXPECT_TRUE(events.empty());

    Notify(*icon, 0x0202);  // the icon goes while its wait runs
    icon.reset();
    // The timer may end after its icon is destroyed, so the pending reference has to go with the
    // icon.
    TTrayIcon::SingleClickDone();
    EXPECT_TRUE(events.empty());
}

TEST_F(TrayIconTest, MenusPopUpOnThePressAndTheirRemovalClearsTheReference) {
    std::unique_ptr<TTrayIcon> icon(ShownIcon());
    Record(*icon);
    icon->OnMouseUp = nullptr;
    FakeTracker tracker;
    // The menus belong to another form than the icon, so the icon must learn of their removal
    // although they have different owners.
    TComponent other_form(nullptr);
    auto* left = new TPopupMenu(&other_form, tracker);
    auto* right = new TPopupMenu(&other_form, tracker);
    int chosen = 0;
    TMenuItem& item = right->Items().Add("強制変更", [&](TComponent& s) { chosen = s.Tag(); });
    item.SetTag(9000);
    icon->SetLBPopupMenu(left);
    icon->SetRBPopupMenu(right);

    EXPECT_TRUE(Notify(*icon, 0x0201).empty());  // the left menu instead of OnMouseDown
    ASSERT_EQ(tracker.shown.size(), 1u);
    EXPECT_EQ(tracker.shown[0], "1012,752");
    ASSERT_EQ(shell.menu_owners.size(), 1u);
    // The menu is shown on behalf of the icon's owner form, not the form that owns the menu.
    EXPECT_EQ(shell.menu_owners[0], &form);
    Notify(*icon, 0x0202);  // the release still runs the click rule
    EXPECT_EQ(shell.waits, 1);

    // The tracker acts as if the user picked this command. The handler runs before Notify returns,
    // so chosen can be checked at once.
    tracker.choose = item.Command();
    Notify(*icon, 0x0204);
    EXPECT_EQ(chosen, 9000);
    EXPECT_EQ(tracker.shown.size(), 2u);
    EXPECT_TRUE(Notify(*icon, 0x0206).empty());  // a right double click shows nothing
    EXPECT_EQ(tracker.shown.size(), 2u);

    // With automatic popup off, the menu stays assigned but the press goes to OnMouseDown again.
    icon->SetAutoPopup(false);
    EXPECT_EQ(Notify(*icon, 0x0204), (std::vector<std::string>{"down right 16 1012,752"}));
    EXPECT_EQ(tracker.shown.size(), 2u);

    // Each reference is cleared on its own: the left menu must survive the removal of the right
    // one.
    delete right;
    EXPECT_EQ(icon->RBPopupMenu(), nullptr);
    EXPECT_EQ(icon->LBPopupMenu(), left);
    delete left;
    EXPECT_EQ(icon->LBPopupMenu(), nullptr);
}

TEST_F(TrayIconTest, ShellRestartAddsTheVisibleIconsAgain) {
    std::unique_ptr<TTrayIcon> shown(ShownIcon());
    TTrayIcon hidden(&form, shell);
    hidden.SetIcon(&picture);
    TTrayIcon::ShellRestarted();
    // Both calls belong to the shown icon. The hidden one has a picture too but takes no part, as
    // it was not visible.
    ASSERT_EQ(shell.calls.size(), 2u);
    EXPECT_EQ(shell.calls[0].first, TrayAction::Delete);
    EXPECT_EQ(shell.calls[1].first, TrayAction::Add);
    EXPECT_EQ(shell.calls[1].second.id, shown->Identifier());
    EXPECT_TRUE(shown->Registered());

    shell.refuse_add = true;  // a shell not ready yet: no error, not registered
    EXPECT_NO_THROW(TTrayIcon::ShellRestarted());
    EXPECT_FALSE(shown->Registered());
    shell.refuse_add = false;
    TTrayIcon::ShellRestarted();  // the next broadcast brings it back
    EXPECT_TRUE(shown->Registered());
}

// A program started at logon, before the taskbar: the main form's icon.
class WaitingIconTest : public TrayIconTest {
protected:
    std::unique_ptr<TTrayIcon> RefusedIcon() {
        auto icon = std::make_unique<TTrayIcon>(&form, shell);
        // Set before the icon is shown, since a refused add raises without it. The shell is left
        // refusing, so a test has to clear refuse_add before an add can work.
        icon->SetWaitForTaskbar(true);
        icon->SetIcon(&picture);
        shell.refuse_add = true;
        icon->SetVisible(true);  // no error
        shell.calls.clear();
        return icon;
    }
    int Adds() const {
        int adds = 0;
        // Refused adds count as well, since the shell records the attempt and not its result.
        for (const auto& call : shell.calls) adds += call.first == TrayAction::Add;
        return adds;
    }
};

TEST_F(WaitingIconTest, ARefusedAddIsRetriedWithTheTipAndPictureOfTheMomentItSucceeds) {
    auto icon = RefusedIcon();
    EXPECT_TRUE(icon->Visible());
    EXPECT_FALSE(icon->Registered());
    EXPECT_TRUE(icon->AddPending());
    // retry_ms is the interval of the running retry timer, and 0 once it is stopped.
    EXPECT_EQ(shell.retry_ms, kAddRetryMs);

    icon->SetTipHelp("ZADAzirodo - 夕焼け.jpg");
    icon->SetIcon(&other);  // suspended meanwhile
    // While the add is pending, changes are just stored. The add that succeeds reads them then, so
    // nothing is lost.
    EXPECT_TRUE(shell.calls.empty());
    TTrayIcon::RetryAdd();
    EXPECT_TRUE(icon->AddPending());
    EXPECT_EQ(shell.retry_ms, kAddRetryMs);

    shell.refuse_add = false;
    shell.calls.clear();
    TTrayIcon::RetryAdd();
    ASSERT_EQ(shell.calls.size(), 1u);
    EXPECT_EQ(shell.calls[0].first, TrayAction::Add);
    EXPECT_EQ(shell.calls[0].second.tip, "ZADAzirodo - 夕焼け.jpg");
    EXPECT_EQ(shell.calls[0].second.icon, other.Handle());
    EXPECT_TRUE(icon->Registered());
    EXPECT_FALSE(icon->AddPending());
    EXPECT_EQ(shell.retry_ms, 0u);
}

TEST_F(WaitingIconTest, TaskbarCreatedAddsAWaitingIconAndEndsTheRetries) {
    auto icon = RefusedIcon();
    shell.refuse_add = false;
    TTrayIcon::ShellRestarted();
    EXPECT_TRUE(icon->Registered());
    EXPECT_EQ(shell.retry_ms, 0u);
    EXPECT_EQ(Adds(), 1);
}

TEST_F(WaitingIconTest, RetriesStopAfterTheirTimeAndTheBroadcastStillAdds) {
    auto icon = RefusedIcon();
    // Starts at 1, so it makes one try fewer than kAddRetryTries and the timer must still run. The
    // next call uses up the last one.
    for (unsigned i = 1; i < kAddRetryTries; ++i) TTrayIcon::RetryAdd();
    EXPECT_EQ(shell.retry_ms, kAddRetryMs);
    TTrayIcon::RetryAdd();
    EXPECT_EQ(shell.retry_ms, 0u);
    // RefusedIcon cleared the first refused add, so this number is the retries alone.
    EXPECT_EQ(Adds(), static_cast<int>(kAddRetryTries));
    // Stopping the timer does not give the icon up: it stays pending, and a later broadcast can
    // still add it.
    EXPECT_TRUE(icon->AddPending());

    TTrayIcon::ShellRestarted();  // a taskbar that is not ready yet: the retries start again
    EXPECT_EQ(shell.retry_ms, kAddRetryMs);
    shell.refuse_add = false;
    TTrayIcon::RetryAdd();
    EXPECT_TRUE(icon->Registered());
}

TEST_F(WaitingIconTest, AnIconTheTaskbarLostIsAddedAgainInsteadOfAnError) {
    TTrayIcon icon(&form, shell);
    icon.SetWaitForTaskbar(true);
    icon.SetIcon(&picture);
    icon.SetVisible(true);
    ASSERT_TRUE(icon.Registered());
    // held is the set of icons the fake taskbar has. With it empty, a modify no longer finds its
    // icon.
    shell.held.clear();  // the taskbar went away with the icon
    shell.refuse_add = true;
    EXPECT_NO_THROW(icon.SetTipHelp("ZADAzirodo - b.bmp"));
    EXPECT_FALSE(icon.Registered());
    EXPECT_TRUE(icon.AddPending());
    EXPECT_EQ(shell.retry_ms, kAddRetryMs);
    shell.refuse_add = false;
    TTrayIcon::ShellRestarted();
    ASSERT_TRUE(icon.Registered());
    // The tip set while the icon was lost arrives with the new add.
    EXPECT_EQ(shell.calls.back().second.tip, "ZADAzirodo - b.bmp");

    shell.held.clear();  // a new taskbar that is ready at once: added straight away
    // The modify fails, and the add that follows works at once, so the retry timer is not needed.
    icon.SetIcon(&other);
    EXPECT_TRUE(icon.Registered());
    EXPECT_EQ(shell.calls.back().first, TrayAction::Add);
    EXPECT_EQ(shell.calls.back().second.icon, other.Handle());
    EXPECT_EQ(shell.retry_ms, 0u);
}

TEST_F(WaitingIconTest, AnIconTheShellTookWithoutSayingSoCountsAsAdded) {
    TTrayIcon icon(&form, shell);
    icon.SetWaitForTaskbar(true);
    icon.SetIcon(&picture);
    // The id is already in the taskbar's set before the add, so the icon must be recognised as
    // present instead of being left to the retries.
    shell.held.insert(icon.Identifier());  // the add timed out, the icon is there
    icon.SetVisible(true);
    EXPECT_TRUE(icon.Registered());
    EXPECT_EQ(shell.retry_ms, 0u);
}

TEST_F(WaitingIconTest, HidingOrDestroyingAWaitingIconEndsItsRetries) {
    auto icon = RefusedIcon();
    icon->SetVisible(false);
    EXPECT_FALSE(icon->AddPending());
    shell.refuse_add = false;
    // A late timer call finds nothing pending, even though the shell would accept an add by now.
    TTrayIcon::RetryAdd();
    EXPECT_EQ(Adds(), 0);
    EXPECT_EQ(shell.retry_ms, 0u);

    // RefusedIcon makes the shell refuse again and restarts the timer, so the 0 below comes from
    // destroying the second icon.
    auto second = RefusedIcon();
    second.reset();
    EXPECT_EQ(shell.retry_ms, 0u);
}

TEST_F(TrayIconTest, StoredOnlyProperties) {
    TTrayIcon icon(&form, shell);
    icon.SetAnimateRate(50);
    // After 50 is written the rate reads 100, while 750 is kept as given.
    EXPECT_EQ(icon.AnimateRate(), 100);
    icon.SetAnimateRate(750);
    EXPECT_EQ(icon.AnimateRate(), 750);
    auto* images = new TComponent(nullptr);
    icon.SetAnimateIcons(images);
    // The icon does not own the component, and drops its reference when the component is deleted.
    delete images;
    EXPECT_EQ(icon.AnimateIcons(), nullptr);
    EXPECT_TRUE(shell.calls.empty());
}

}  // namespace
}  // namespace kyrc
