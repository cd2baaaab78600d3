/*
 * Drives the state behind a settings dialog through its setters, with no window, and checks what
 * each change does to other controls: which turn off, become enabled, are rewritten or mark the
 * dialog modified. Every test builds its own SettingsHolder, so nothing carries over between
 * tests. Leaving a field is played by calling an exit handler by hand, because setting the value
 * and leaving the field have different effects. Tests of the Modified flag call ClearModified
 * first, and tests of the enabling rules as they stand after creation call AfterLoad(true) first.
 */
#include "settings/settings_holder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kyrc {
namespace {

TEST(SettingsHolder, StartsAsTheFormDescribesIt) {
    SettingsHolder h;
    EXPECT_EQ(h.TimeBar.Position(), 5);
    EXPECT_EQ(h.TimeEdit.Text(), "5");
    EXPECT_EQ(h.Border.Value(), 0);
    EXPECT_EQ(h.ArrayGroup.ItemIndex(), 0);
    // An index of -1 means that no entry is selected, unlike ArrayGroup, which starts on its first
    // entry.
    EXPECT_EQ(h.SplashPosBox.ItemIndex(), -1);
    EXPECT_TRUE(h.PSuspendCheck.Checked());
    EXPECT_TRUE(h.StartAutoSet.Checked() && h.STileRadio.Checked() && h.IconRadio1.Checked());
    EXPECT_FALSE(h.TileRadio.Checked());
    // Find returns a null pointer for an unknown name, as the last check here shows, so a misspelt
    // name in this list would crash the test instead of failing it.
    for (const char* off : {"Label4", "Border", "Label5", "JpegTo8bit", "Label7", "TempFolderEdit",
                            "TempBrowseBtn", "PStretchCheck", "SStretchCheck", "EStretchCheck",
                            "Label9", "SplashPosBox", "AppSetBtn"})
        EXPECT_FALSE(h.Find(off)->Enabled()) << off;
    EXPECT_TRUE(h.StartGroupBox.Enabled());
    EXPECT_EQ(h.Find("NoSuchControl"), nullptr);
}

TEST(SettingsHolder, RadioButtonTurnsOffOnlyItsOwnParentsButtons) {
    SettingsHolder h;
    h.TileRadio.SetChecked(true);
    h.PCenterRadio.SetChecked(true);
    // CenterRadio takes over from TileRadio, which was switched on first. PCenterRadio was
    // switched on in between and must survive, so exclusion goes by parent and not across the
    // whole form.
    h.CenterRadio.SetChecked(true);
    EXPECT_FALSE(h.TileRadio.Checked());
    EXPECT_TRUE(h.CenterRadio.Checked());
    EXPECT_FALSE(h.AutoRadio.Checked());
    EXPECT_TRUE(h.PCenterRadio.Checked());  // another group box

    h.CenterRadio.SetChecked(false);  // turning off touches nothing else
    // A group may end up with no button on: switching off the active one does not bring back an
    // earlier one.
    EXPECT_FALSE(h.TileRadio.Checked() || h.CenterRadio.Checked() || h.AutoRadio.Checked());
    // The three check boxes in the same frame are no radio buttons.
    h.StretchCheck.SetChecked(true);
    // The check box is set before the radio button, so that a radio button clearing every sibling,
    // not just the radio buttons, would be caught.
    h.AutoRadio.SetChecked(true);
    EXPECT_TRUE(h.StretchCheck.Checked());
}

TEST(SettingsHolder, GroupControlsEnableTheirTagAmongTheirSiblings) {
    SettingsHolder h;
    h.JpegCheck.SetChecked(true);
    // The casts give the braced list one element type, which a range-for over such a list needs;
    // the two uncast entries are plain ControlState already.
    for (ControlState* c : {static_cast<ControlState*>(&h.JpegTo8bit), &h.Label7,
                            static_cast<ControlState*>(&h.TempFolderEdit), &h.TempBrowseBtn})
        EXPECT_TRUE(c->Enabled()) << c->Name();
    // Border answers to AutoRadio, as shown below, so JpegCheck must leave it disabled.
    EXPECT_FALSE(h.Border.Enabled());
    h.JpegCheck.SetChecked(false);
    EXPECT_FALSE(h.TempFolderEdit.Enabled());

    // A group radio button disables its group when another button takes over.
    h.AutoRadio.SetChecked(true);
    EXPECT_TRUE(h.Label4.Enabled() && h.Border.Enabled() && h.Label5.Enabled());
    h.TileRadio.SetChecked(true);
    EXPECT_FALSE(h.Label4.Enabled() || h.Border.Enabled() || h.Label5.Enabled());

    h.AppCheck.SetChecked(true);
    EXPECT_TRUE(h.AppSetBtn.Enabled());
    h.SplashCheck.SetChecked(true);
    EXPECT_TRUE(h.Label9.Enabled() && h.SplashPosBox.Enabled());
    h.PCenterRadio.SetChecked(true);
    EXPECT_TRUE(h.PStretchCheck.Enabled());
    h.PTileRadio.SetChecked(true);
    EXPECT_FALSE(h.PStretchCheck.Enabled());
}

TEST(SettingsHolder, PngAndWebpUseTheTemporaryFolderWithoutJpeg) {
    SettingsHolder h;
    // Checks that the three folder controls agree and returns their common state, so each call is
    // a test in itself and the caller has only to compare the result.
    const auto folder_on = [&h] {
        const bool on = h.TempFolderEdit.Enabled();
        EXPECT_EQ(h.Label7.Enabled(), on);
        EXPECT_EQ(h.TempBrowseBtn.Enabled(), on);
        return on;
    };
    // Off, the folder follows JpegCheck as it always did.
    h.JpegCheck.SetChecked(true);
    EXPECT_TRUE(folder_on());
    h.JpegCheck.SetChecked(false);
    EXPECT_FALSE(folder_on());
    // On, PNG and WebP need the folder whatever JpegCheck says; the 256 colours stay JPEG's.
    h.PngWebpCheck.SetChecked(true);
    EXPECT_TRUE(folder_on());
    EXPECT_FALSE(h.JpegTo8bit.Enabled());
    // Switching JpegCheck on and off again is the critical step: its off transition would disable
    // the folder if it ignored that PngWebpCheck is still on.
    h.JpegCheck.SetChecked(true);
    h.JpegCheck.SetChecked(false);
    EXPECT_TRUE(folder_on());
    h.PngWebpCheck.SetChecked(false);
    EXPECT_FALSE(folder_on());
}

TEST(SettingsHolder, ScaleBoxesAreUsableExactlyWithTheirStretchCheckBoxes) {
    SettingsHolder h;
    h.AfterLoad(true);
    // Compares each scale box with its stretch check box; the label names the step that broke the
    // pairing.
    const auto same = [&h](const char* at) {
        EXPECT_EQ(h.ScaleBox.Enabled(), h.StretchCheck.Enabled()) << at;
        EXPECT_EQ(h.PScaleBox.Enabled(), h.PStretchCheck.Enabled()) << at;
        EXPECT_EQ(h.SScaleBox.Enabled(), h.SStretchCheck.Enabled()) << at;
        EXPECT_EQ(h.EScaleBox.Enabled(), h.EStretchCheck.Enabled()) << at;
    };
    same("created");
    // Equality alone would also hold if both sides were stuck, so the states themselves are pinned
    // here and after some later steps.
    EXPECT_TRUE(h.ScaleBox.Enabled());
    EXPECT_FALSE(h.PScaleBox.Enabled() || h.SScaleBox.Enabled() || h.EScaleBox.Enabled());
    h.PCenterRadio.SetChecked(true);
    EXPECT_TRUE(h.PScaleBox.Enabled());
    same("panic centred");
    // All three are needed before the start page's stretch controls become usable: the change
    // switched on, the manual choice, and the centred position.
    h.StartChangeCheck.SetChecked(true);
    h.StartManSet.SetChecked(true);
    h.SCenterRadio.SetChecked(true);
    EXPECT_TRUE(h.SScaleBox.Enabled());
    same("start centred");
    // SCenterRadio stays on here, yet the scale box must go off because the manual choice no
    // longer holds.
    h.StartAutoSet.SetChecked(true);
    EXPECT_FALSE(h.SScaleBox.Enabled());
    same("start automatic");
    h.EndChangeCheck.SetChecked(true);
    h.EndManSet.SetChecked(true);
    h.ECenterRadio.SetChecked(true);
    same("end centred");
    h.EndChangeCheck.SetChecked(false);
    same("end off");
    h.PTileRadio.SetChecked(true);
    same("panic tiled");
}

TEST(SettingsHolder, StartAndEndPagesFollowTheirThreeControls) {
    // The first three fields are inputs, the last three the expected enabled states. They nest:
    // choices equals change, frame also needs given, and stretch also needs center. For example,
    // change and center without given enable the two choices but neither the frame nor the stretch
    // box.
    struct Case {
        bool change, given, center;
        bool choices, frame, stretch;
    };
    const Case cases[] = {
        {false, false, false, false, false, false}, {false, true, true, false, false, false},
        {true, false, false, true, false, false},   {true, false, true, true, false, false},
        {true, true, false, true, true, false},     {true, true, true, true, true, true},
    };
    for (const Case& c : cases) {
        SettingsHolder h;
        h.AfterLoad(true);  // the rules as the dialog's creation leaves them
        // Set in an order where the centre radio button comes last, as a load does it.
        h.StartChangeCheck.SetChecked(c.change);
        h.EndChangeCheck.SetChecked(c.change);
        (c.given ? h.StartManSet : h.StartAutoSet).SetChecked(true);
        (c.given ? h.EndManSet : h.EndAutoSet).SetChecked(true);
        (c.center ? h.SCenterRadio : h.STileRadio).SetChecked(true);
        (c.center ? h.ECenterRadio : h.ETileRadio).SetChecked(true);
        // Spells the inputs as digits, so a failure labelled 101 means change on, given off,
        // center on.
        const std::string at = std::to_string(c.change) + std::to_string(c.given) +
                               std::to_string(c.center);
        EXPECT_EQ(h.StartAutoSet.Enabled(), c.choices) << at;
        EXPECT_EQ(h.StartManSet.Enabled(), c.choices) << at;
        EXPECT_EQ(h.EndManSet.Enabled(), c.choices) << at;
        for (ControlState* f : {&h.StartGroupBox, &h.StartBmpBrouse, &h.EndGroupBox,
                                &h.EndBmpBrouse})
            EXPECT_EQ(f->Enabled(), c.frame) << at << f->Name();
        EXPECT_EQ(h.STileRadio.Enabled(), c.frame) << at;
        EXPECT_EQ(h.SCenterRadio.Enabled(), c.frame) << at;
        EXPECT_EQ(h.ECenterRadio.Enabled(), c.frame) << at;
        EXPECT_EQ(h.SStretchCheck.Enabled(), c.stretch) << at;
        EXPECT_EQ(h.EStretchCheck.Enabled(), c.stretch) << at;
        EXPECT_TRUE(h.StartBmpEdit.Enabled());  // unusable only through its frame
    }
}

TEST(SettingsHolder, TimeBarAndTimeEditMirrorEachOther) {
    SettingsHolder h;
    // The position is clamped to 1 through 120 and the edit shows the clamped value: 200 becomes
    // 120, and -3 becomes 1.
    h.TimeBar.SetPosition(200);
    EXPECT_EQ(h.TimeBar.Position(), 120);
    EXPECT_EQ(h.TimeEdit.Text(), "120");
    h.TimeBar.SetPosition(-3);
    EXPECT_EQ(h.TimeEdit.Text(), "1");

    struct Case {
        int bar;
        const char* typed;
        int position;
    };
    // Unreadable text counts as 1, not as the previous position. In the rows 120 with "200" and 1
    // with "0" the bar does not move on exit, yet the text must still be corrected, so the rewrite
    // cannot depend on a change of position.
    const Case cases[] = {{30, "0", 1}, {30, "200", 120}, {120, "200", 120}, {30, "abc", 1},
                          {30, "45", 45}, {1, "0", 1}};
    for (const Case& c : cases) {
        h.TimeBar.SetPosition(c.bar);
        h.TimeEdit.SetText(c.typed);
        EXPECT_EQ(h.TimeBar.Position(), c.bar) << c.typed;  // only leaving the edit counts
        h.TimeEditExit();
        EXPECT_EQ(h.TimeBar.Position(), c.position) << c.typed;
        EXPECT_EQ(h.TimeEdit.Text(), std::to_string(c.position)) << c.typed;
    }
}

TEST(SettingsHolder, NotTimerCheckGreysTheIntervalButKeepsIt) {
    SettingsHolder h;
    h.TimeBar.SetPosition(33);
    h.NotTimerCheck.SetChecked(true);
    EXPECT_FALSE(h.TimeBar.Enabled() || h.TimeEdit.Enabled() || h.Label8.Enabled());
    // Disabling must not reset the value, so the interval is back when the timer is allowed again.
    EXPECT_EQ(h.TimeBar.Position(), 33);
    h.NotTimerCheck.SetChecked(false);
    EXPECT_TRUE(h.TimeBar.Enabled() && h.TimeEdit.Enabled() && h.Label8.Enabled());
}

TEST(SettingsHolder, EditsMarkModifiedButHotkeysOnlyWhenLeft) {
    SettingsHolder h;
    h.ClearModified();
    // None of these three may mark the dialog: a hotkey still being entered, a mere selection in
    // the folder list, and a change of enabled state.
    h.PanicKey.SetHotKey(0x4000 | 'P');
    h.FolderListBox.SetItemIndex(0);
    h.Border.SetEnabled(true);
    EXPECT_FALSE(h.Modified());
    h.PanicKeyExit();
    EXPECT_TRUE(h.Modified());

    // One control of each handler of the form marks the dialog changed.
    SettingsHolder fresh;
    // Each edit picks a value that differs from the current one, since setting the same value
    // again is no change: PSuspendCheck starts on and is switched off, ArrayGroup goes from 0 to
    // 2.
    const std::vector<std::function<void(SettingsHolder&)>> edits = {
        [](SettingsHolder& s) { s.TimeBar.SetPosition(9); },
        [](SettingsHolder& s) { s.TimeEdit.SetText("8"); },
        [](SettingsHolder& s) { s.Border.SetValue(20); },
        [](SettingsHolder& s) { s.ArrayGroup.SetItemIndex(2); },
        [](SettingsHolder& s) { s.SplashPosBox.SetItemIndex(3); },
        [](SettingsHolder& s) { s.TempFolderEdit.SetText("C:\\T"); },
        [](SettingsHolder& s) { s.EndBmpEdit.SetText("x.bmp"); },
        [](SettingsHolder& s) { s.PSuspendCheck.SetChecked(false); },
        [](SettingsHolder& s) { s.Com3.SetChecked(true); },
        [](SettingsHolder& s) { s.IconRadio2.SetChecked(true); },
        [](SettingsHolder& s) { s.EStretchCheck.SetChecked(true); },
        [](SettingsHolder& s) { s.StartManSet.SetChecked(true); },
    };
    for (size_t i = 0; i < edits.size(); ++i) {
        // Clearing before each edit makes every entry prove itself; otherwise the first one would
        // cover for the rest.
        fresh.ClearModified();
        edits[i](fresh);
        EXPECT_TRUE(fresh.Modified()) << "edit " << i;
    }

    // The settings added since mark it as well.
    for (CheckBoxState* check :
         {&fresh.SubFoldersCheck, &fresh.PerMonitorCheck, &fresh.NoEnlargeCheck, &fresh.ResumeCheck,
          &fresh.PngWebpCheck, &fresh.RunAtLogonCheck, &fresh.FullScreenCheck, &fresh.BatteryCheck,
          &fresh.LockedCheck}) {
        fresh.ClearModified();
        check->SetChecked(true);
        EXPECT_TRUE(fresh.Modified()) << check->Name();
    }
    for (ItemIndexState* scale :
         {&fresh.ScaleBox, &fresh.PScaleBox, &fresh.SScaleBox, &fresh.EScaleBox}) {
        fresh.ClearModified();
        scale->SetItemIndex(1);
        EXPECT_TRUE(fresh.Modified()) << scale->Name();
    }
}

TEST(SettingsHolder, ListenersHearEveryRealChangeInOrder) {
    SettingsHolder h;
    std::vector<std::string> heard;
    // Records the control's name, with a suffix for enabled changes, so that the order of the
    // notices can be compared as plain strings.
    const int id = h.Subscribe([&](ControlState& c, ChangeKind kind) {
        heard.push_back(c.Name() + (kind == ChangeKind::Enabled ? ".Enabled" : ""));
    });
    h.ClearModified();
    // Drops whatever was heard during the setup, leaving just the notices of the next call.
    heard.clear();
    h.AutoRadio.SetChecked(true);
    // The button's own notice comes first, then its group's controls, then UpdateBtn. No other
    // radio button appears because TileRadio is off from the start and has nothing to give up.
    const std::vector<std::string> expected = {"AutoRadio", "Label4.Enabled", "Border.Enabled",
                                               "Label5.Enabled", "UpdateBtn.Enabled"};
    EXPECT_EQ(heard, expected);

    heard.clear();
    h.AutoRadio.SetChecked(true);  // no change, no news
    // Border already holds 0, so this is a repeat just like the line before.
    h.Border.SetValue(0);
    EXPECT_TRUE(heard.empty());

    h.Unsubscribe(id);
    h.JpegCheck.SetChecked(true);
    EXPECT_TRUE(heard.empty());

    // A window mirror echoes every state back at once; that must settle.
    int calls = 0;
    // Each echo sets the value the control already has. It ends because an unchanged value sends
    // no notice; if setters always notified, this listener would call itself without end.
    h.Subscribe([&](ControlState& c, ChangeKind kind) {
        ++calls;
        if (kind == ChangeKind::Checked) {
            // The cast relies on Checked notices coming from controls derived from CheckBoxState,
            // radio buttons included.
            auto& b = static_cast<CheckBoxState&>(c);
            b.SetChecked(b.Checked());
        }
        if (kind == ChangeKind::Enabled) c.SetEnabled(c.Enabled());
    });
    h.SCenterRadio.SetChecked(true);
    EXPECT_TRUE(h.SCenterRadio.Checked());
    EXPECT_FALSE(h.STileRadio.Checked());
    // Guards against passing merely because the listener was never called.
    EXPECT_GT(calls, 0);
}

TEST(SettingsHolder, FolderButtonsKeepTheLimitOfTwenty) {
    SettingsHolder h;
    // Stops one short of the limit, so the next folder is the one that must switch AddBtn off.
    for (int i = 0; i < kMaxFolders - 1; ++i) h.AddFolder("C:\\F" + std::to_string(i));
    EXPECT_TRUE(h.AddBtn.Enabled());
    h.AddFolder("C:\\F0");  // the same folder twice is allowed
    EXPECT_EQ(h.FolderListBox.Count(), kMaxFolders);
    EXPECT_FALSE(h.AddBtn.Enabled());
    EXPECT_TRUE(h.DeleteBtn.Enabled());

    h.ClearModified();
    EXPECT_FALSE(h.DeleteSelectedFolder());  // nothing selected
    EXPECT_FALSE(h.Modified());
    h.FolderListBox.SetItemIndex(3);
    EXPECT_TRUE(h.DeleteSelectedFolder());
    EXPECT_TRUE(h.Modified());
    EXPECT_TRUE(h.AddBtn.Enabled());
    // Entries F0, F1 and so on sit at their own index, so after entry 3 is deleted F4 has moved up
    // into its place.
    EXPECT_EQ(h.FolderListBox.Items()[3], "C:\\F4");

    while (h.FolderListBox.Count() > 0) {
        // Selects again on every pass, because without a selection nothing is deleted and the loop
        // would not end.
        h.FolderListBox.SetItemIndex(0);
        h.DeleteSelectedFolder();
    }
    EXPECT_FALSE(h.DeleteBtn.Enabled());
}

TEST(SettingsHolder, StyleGettersReadTileThenStretch) {
    struct Case {
        bool tile, stretch;
        TWpStyle style;
    };
    // Tile wins over stretch: with both on the result is wpTile, and stretch counts only when tile
    // is off.
    const Case cases[] = {{true, true, wpTile}, {true, false, wpTile}, {false, true, wpStretch},
                          {false, false, wpCenter}};
    for (const Case& c : cases) {
        SettingsHolder h;
        (c.tile ? h.PTileRadio : h.PCenterRadio).SetChecked(true);
        (c.tile ? h.STileRadio : h.SCenterRadio).SetChecked(true);
        (c.tile ? h.ETileRadio : h.ECenterRadio).SetChecked(true);
        h.PStretchCheck.SetChecked(c.stretch);
        h.SStretchCheck.SetChecked(c.stretch);  // counts although disabled here
        h.EStretchCheck.SetChecked(c.stretch);
        EXPECT_EQ(h.GetPanicStyle(), c.style);
        EXPECT_EQ(h.GetStartStyle(), c.style);
        EXPECT_EQ(h.GetEndStyle(), c.style);
    }
    SettingsHolder none;  // neither radio button on
    none.PTileRadio.SetChecked(false);
    // The getter does not need PCenterRadio to be on; centring is what remains when neither tile
    // nor stretch applies.
    EXPECT_EQ(none.GetPanicStyle(), wpCenter);
}

}  // namespace
}  // namespace kyrc
