/*
 * Holds the state of the settings dialog's controls and applies the rules that tie them together,
 * without touching a window. The constructor builds the controls, gives many of them a handler,
 * and works out which ones are radio siblings, group members or followers. From then on
 * ControlChanged is the hub: a change goes to the listeners first, then through the enabling and
 * radio rules, and last to the control's handler, which usually marks the settings modified. The
 * Update methods recompute enabled states without marking, so AfterLoad and AfterReload can use
 * them and then clear the mark.
 */
#include "settings/settings_holder.h"

#include "settings/setting_form_controls.h"

namespace kyrc {

// A member made from its control of the form, found by the member's own name.
#define KYRC_FORM_CONTROL(member, ...) member(*this, FormPlace(#member), ##__VA_ARGS__)

namespace {

using Range = ItemIndexState::OutOfRange;
// Names for the positional flags in the constructor's list, where a bare true or false would not
// show which argument it is.
constexpr bool kOn = true;
constexpr bool kOff = false;
constexpr bool kGroup = true;

// Item 1 gives Fit and item 2 gives Fill. Everything else gives Stretch, so both item 0 and the -1
// of an empty selection end there.
ScaleMode ScaleOf(const ItemIndexState& box) {
    const int item = box.ItemIndex();
    return item == 1 ? ScaleMode::Fit : item == 2 ? ScaleMode::Fill : ScaleMode::Stretch;
}

// A picture the user gave: tiled, else centred, stretched on request.
TWpStyle GivenStyle(const CheckBoxState& tile, const CheckBoxState& stretch) {
    // Tile wins even if the stretch box is still ticked: tile and stretch both on gives wpTile,
    // stretch alone wpStretch, neither wpCenter. The centre radio button itself is not consulted.
    if (tile.Checked()) return wpTile;
    return stretch.Checked() ? wpStretch : wpCenter;
}

// The start-up and end-of-session pages: the switch, automatic or given picture, and the given
// picture's own controls, usable only while a given picture is chosen.
struct ChangePage {
    // References to the holder's own members, filled by position. Several neighbours have the same
    // type, so two swapped entries would still compile and apply the rule to the wrong controls.
    CheckBoxState& change;
    CheckBoxState& automatic;
    CheckBoxState& given;
    ControlState& group;
    ControlState& browse;
    CheckBoxState& tile;
    CheckBoxState& center;
    CheckBoxState& stretch;
};

// Changes enabled states only; the ticks stay as the user left them and reappear when the page is
// switched on again. With change and given on but center off, tile and center are usable and
// stretch is not. With change off, all seven other controls are disabled, whatever given says.
void UpdateChangePage(const ChangePage& page) {
    const bool on = page.change.Checked();
    const bool given = on && page.given.Checked();
    page.automatic.SetEnabled(on);
    page.given.SetEnabled(on);
    page.group.SetEnabled(given);
    page.browse.SetEnabled(given);
    page.tile.SetEnabled(given);
    page.center.SetEnabled(given);
    page.stretch.SetEnabled(given && page.center.Checked());
}

}  // namespace

// Members are built from their form places first; the body then takes their addresses for the
// handler and partner tables. Those tables are keyed by address, so they hold only for this very
// object.
SettingsHolder::SettingsHolder()
    : KYRC_FORM_CONTROL(PageControl1, kOn, 7, 0, Range::Clamp),
      // BasePage
      KYRC_FORM_CONTROL(FolderListBox),
      KYRC_FORM_CONTROL(AddBtn),
      KYRC_FORM_CONTROL(DeleteBtn),
      KYRC_FORM_CONTROL(SubFoldersCheck),
      KYRC_FORM_CONTROL(TimeBar, 1, 120, 5),
      KYRC_FORM_CONTROL(TimeEdit, kOn, 1, 120, 5),
      KYRC_FORM_CONTROL(Label8),
      KYRC_FORM_CONTROL(NotTimerCheck),
      KYRC_FORM_CONTROL(PerMonitorCheck),
      // BasePage2
      KYRC_FORM_CONTROL(TileRadio),
      KYRC_FORM_CONTROL(CenterRadio),
      KYRC_FORM_CONTROL(AutoRadio, kOn, false, kGroup),
      KYRC_FORM_CONTROL(Label4, kOff),
      KYRC_FORM_CONTROL(Border, kOff, 0, 100, 0),
      KYRC_FORM_CONTROL(Label5, kOff),
      KYRC_FORM_CONTROL(StretchCheck),
      KYRC_FORM_CONTROL(ScaleBox, kOn, kScaleCount, 0, Range::SelectNone),
      KYRC_FORM_CONTROL(NoEnlargeCheck),
      KYRC_FORM_CONTROL(ArrayGroup, kOn, 4, 0, Range::Clamp),
      KYRC_FORM_CONTROL(ResumeCheck),
      KYRC_FORM_CONTROL(JpegCheck, kOn, false, kGroup),
      KYRC_FORM_CONTROL(PngWebpCheck),
      KYRC_FORM_CONTROL(JpegTo8bit, kOff),
      KYRC_FORM_CONTROL(Label7, kOff),
      KYRC_FORM_CONTROL(TempFolderEdit, kOff),
      KYRC_FORM_CONTROL(TempBrowseBtn, kOff),
      // PanicPage
      KYRC_FORM_CONTROL(PanicFileEdit),
      KYRC_FORM_CONTROL(PTileRadio),
      KYRC_FORM_CONTROL(PCenterRadio, kOn, false, kGroup),
      KYRC_FORM_CONTROL(PStretchCheck, kOff),
      KYRC_FORM_CONTROL(PScaleBox, kOff, kScaleCount, 0, Range::SelectNone),
      KYRC_FORM_CONTROL(PSuspendCheck, kOn, true),
      KYRC_FORM_CONTROL(PanicBlack),
      // HotkeyPage
      KYRC_FORM_CONTROL(PanicKey),
      KYRC_FORM_CONTROL(ForceKey),
      KYRC_FORM_CONTROL(SuspendKey),
      KYRC_FORM_CONTROL(PreviousKey),
      // StartPage
      KYRC_FORM_CONTROL(StartChangeCheck),
      KYRC_FORM_CONTROL(StartAutoSet, kOn, true),
      KYRC_FORM_CONTROL(StartManSet),
      KYRC_FORM_CONTROL(StartGroupBox),
      KYRC_FORM_CONTROL(StartBmpEdit),
      KYRC_FORM_CONTROL(StartBmpBrouse),
      KYRC_FORM_CONTROL(STileRadio, kOn, true),
      KYRC_FORM_CONTROL(SCenterRadio, kOn, false, kGroup),
      KYRC_FORM_CONTROL(SStretchCheck, kOff),
      KYRC_FORM_CONTROL(SScaleBox, kOff, kScaleCount, 0, Range::SelectNone),
      KYRC_FORM_CONTROL(RunAtLogonCheck),
      // EndPage
      KYRC_FORM_CONTROL(EndChangeCheck),
      KYRC_FORM_CONTROL(EndAutoSet, kOn, true),
      KYRC_FORM_CONTROL(EndManSet),
      KYRC_FORM_CONTROL(EndGroupBox),
      KYRC_FORM_CONTROL(EndBmpEdit),
      KYRC_FORM_CONTROL(EndBmpBrouse),
      KYRC_FORM_CONTROL(ETileRadio, kOn, true),
      KYRC_FORM_CONTROL(ECenterRadio, kOn, false, kGroup),
      KYRC_FORM_CONTROL(EStretchCheck, kOff),
      KYRC_FORM_CONTROL(EScaleBox, kOff, kScaleCount, 0, Range::SelectNone),
      // OtherPage
      KYRC_FORM_CONTROL(SplashCheck, kOn, false, kGroup),
      KYRC_FORM_CONTROL(Label9, kOff),
      KYRC_FORM_CONTROL(SplashPosBox, kOff, 5, -1, Range::SelectNone),
      KYRC_FORM_CONTROL(IconRadio1, kOn, true),
      KYRC_FORM_CONTROL(IconRadio2),
      KYRC_FORM_CONTROL(ZoomCheck),
      KYRC_FORM_CONTROL(SSCheck),
      KYRC_FORM_CONTROL(AppCheck, kOn, false, kGroup),
      KYRC_FORM_CONTROL(AppSetBtn, kOff),
      KYRC_FORM_CONTROL(FullScreenCheck),
      KYRC_FORM_CONTROL(BatteryCheck),
      KYRC_FORM_CONTROL(LockedCheck),
      KYRC_FORM_CONTROL(Com1),
      KYRC_FORM_CONTROL(Com2),
      KYRC_FORM_CONTROL(Com3),
      KYRC_FORM_CONTROL(Com4),
      KYRC_FORM_CONTROL(Com5),
      // Below the pages
      KYRC_FORM_CONTROL(OKBtn),
      KYRC_FORM_CONTROL(CancelBtn),
      KYRC_FORM_CONTROL(UpdateBtn),
      KYRC_FORM_CONTROL(HelpBtn) {
    // The form's event wiring. Handlers that only mark are MarkModified itself.
    Wire(TimeBar, &SettingsHolder::TimeBarChange);
    // Has its own handler rather than plain MarkModified, because the tick also decides whether
    // the interval controls are usable.
    Wire(NotTimerCheck, &SettingsHolder::NotTimerCheckClick);
    // The element type is spelled out because the list mixes pointers to different control
    // classes, from which no common type could be deduced. A control belongs in one list only:
    // Wire keeps a single handler, and a later call replaces the earlier one.
    for (const ControlState* c : std::initializer_list<const ControlState*>{
             &TimeEdit,      &Border,        &TileRadio,    &CenterRadio,   &AutoRadio,
             &StretchCheck,  &ArrayGroup,    &JpegTo8bit,   &PanicBlack,    &IconRadio1,
             &IconRadio2,    &ZoomCheck,     &SSCheck,      &AppCheck,      &TempFolderEdit,
             &PanicFileEdit, &StartBmpEdit,  &EndBmpEdit,   &PTileRadio,    &PCenterRadio,
             &PStretchCheck, &STileRadio,    &SCenterRadio, &SStretchCheck, &ETileRadio,
             &ECenterRadio,  &EStretchCheck, &PSuspendCheck})
        Wire(*c, &SettingsHolder::MarkModified);
    // The settings added since, each marking the dialog changed.
    for (const ControlState* c : std::initializer_list<const ControlState*>{
             &SubFoldersCheck, &PerMonitorCheck, &ScaleBox, &NoEnlargeCheck, &ResumeCheck,
             &PScaleBox, &SScaleBox, &RunAtLogonCheck, &EScaleBox, &FullScreenCheck, &BatteryCheck,
             &LockedCheck})
        Wire(*c, &SettingsHolder::MarkModified);
    // Both boxes share one handler because the temporary folder's controls depend on the two ticks
    // together.
    Wire(JpegCheck, &SettingsHolder::ImageFilesClick);
    Wire(PngWebpCheck, &SettingsHolder::ImageFilesClick);
    // Each scale drop-down is usable exactly while its stretch check box is.
    followers_[&StretchCheck] = &ScaleBox;
    followers_[&PStretchCheck] = &PScaleBox;
    followers_[&SStretchCheck] = &SScaleBox;
    followers_[&EStretchCheck] = &EScaleBox;
    for (const ControlState* c : std::initializer_list<const ControlState*>{
             &StartChangeCheck, &StartAutoSet, &StartManSet})
        Wire(*c, &SettingsHolder::StartChangeCheckClick);
    // The splash and Com controls take this handler for its marking. The page refresh that comes
    // with it reads only the end page's controls, so their own values do not influence it.
    for (const ControlState* c : std::initializer_list<const ControlState*>{
             &EndChangeCheck, &EndAutoSet, &EndManSet, &SplashCheck, &SplashPosBox, &Com1,
             &Com2, &Com3, &Com4, &Com5})
        Wire(*c, &SettingsHolder::EndChangeCheckClick);

    // The partners of the rules, found once: every radio button's siblings, and the
    // controls that each group control enables.
    for (ControlState* c : Controls()) {
        // Compares each control with every other under the same parent. Equal tags on different
        // pages therefore do not form a group, and a tag of 0 means no group. A control is skipped
        // as its own partner, so checking a radio button cannot clear that same button.
        const StateKinds kinds = c->Kinds();
        for (ControlState* other : Controls()) {
            if (other == c || other->Parent() != c->Parent()) continue;
            if (kinds.radio_button && other->Kinds().radio_button)
                radio_siblings_[c].push_back(other->Kinds().radio_button);
            // ActiveTag0 is off for every group control of the form.
            if (kinds.check_box && kinds.check_box->IsGroupControl() && c->Tag() != 0 &&
                other->Tag() == c->Tag())
                tag_groups_[c].push_back(other);
        }
    }
}

#undef KYRC_FORM_CONTROL

SettingsHolder::~SettingsHolder() = default;

// One handler per control: wiring a control again replaces the former handler.
void SettingsHolder::Wire(const ControlState& control, Handler handler) {
    handlers_[&control] = handler;
}

// Ids are counted upwards and not reused after Unsubscribe, so a stale id cannot remove somebody
// else's listener.
int SettingsHolder::Subscribe(Listener listener) {
    const int id = next_listener_++;
    listeners_[id] = std::move(listener);
    return id;
}

void SettingsHolder::Unsubscribe(int id) { listeners_.erase(id); }

// Compares names exactly, one control after another; nullptr means that no control has the name,
// and callers must expect it.
ControlState* SettingsHolder::Find(const std::string& name) const {
    for (ControlState* c : Controls())
        if (c->Name() == name) return c;
    return nullptr;
}

// The order matters: listeners see the change before the rules act on it, and the handler runs
// last, when groups and radio siblings are settled.
void SettingsHolder::ControlChanged(ControlState& control, ChangeKind kind) {
    // A copy, so that a listener may subscribe or unsubscribe while it is called.
    const auto listeners = listeners_;
    // As the loop runs over the copy, a listener removed during the round may still be called once
    // more, and one added during it first hears the next change.
    for (const auto& entry : listeners) entry.second(control, kind);
    // Being enabled or disabled is not an edit, so this branch returns before the handler and
    // nothing is marked modified. A follower takes over the new state: when PStretchCheck is
    // disabled, PScaleBox is too.
    if (kind == ChangeKind::Enabled) {
        const auto follower = followers_.find(&control);
        if (follower != followers_.end()) follower->second->SetEnabled(control.Enabled());
        return;
    }
    // List contents have no rule here; AddFolder and DeleteSelectedFolder set the buttons and the
    // mark themselves.
    if (kind == ChangeKind::Items) return;

    if (kind == ChangeKind::Checked) {
        // Relies on the Checked kind being reported by check boxes and radio buttons alone; from
        // another control the cast would be invalid.
        auto& button = static_cast<CheckBoxState&>(control);
        if (button.IsGroupControl()) EnableGroup(button, button.Checked());
        // The centre radio buttons of the start and end pages share SStretchCheck and
        // EStretchCheck with their page's rule, which has the last word.
        if (&control == &SCenterRadio) UpdateStartPage();
        // Must follow EnableGroup. Say ECenterRadio gets checked while EndChangeCheck is off: the
        // group rule enables EStretchCheck, and the page rule then disables it again.
        if (&control == &ECenterRadio) UpdateEndPage();
        // Only a button that became checked clears its siblings. A sibling being cleared does not
        // pass this test, so the clearing cannot bounce back.
        if (button.Checked()) {
            const auto siblings = radio_siblings_.find(&control);
            if (siblings != radio_siblings_.end())
                for (RadioButtonState* radio : siblings->second) radio->SetChecked(false);
        }
    }
    const auto handler = handlers_.find(&control);
    if (handler != handlers_.end()) (this->*handler->second)();
}

// Sets the members to the given state rather than toggling them; a control without partners has no
// entry and nothing happens.
void SettingsHolder::EnableGroup(const ControlState& self, bool enable) {
    const auto group = tag_groups_.find(&self);
    if (group == tag_groups_.end()) return;
    for (ControlState* c : group->second) c->SetEnabled(enable);
}

// The styles come from the ticks alone. Whether the page is switched on, or a given picture is
// chosen at all, has to be asked separately.
TWpStyle SettingsHolder::GetPanicStyle() const { return GivenStyle(PTileRadio, PStretchCheck); }
TWpStyle SettingsHolder::GetStartStyle() const { return GivenStyle(STileRadio, SStretchCheck); }
TWpStyle SettingsHolder::GetEndStyle() const { return GivenStyle(ETileRadio, EStretchCheck); }

// The scale is read even while its drop-down is disabled, so it has a meaning only together with
// the stretch setting.
ScaleMode SettingsHolder::GetScale() const { return ScaleOf(ScaleBox); }
ScaleMode SettingsHolder::GetPanicScale() const { return ScaleOf(PScaleBox); }
ScaleMode SettingsHolder::GetStartScale() const { return ScaleOf(SScaleBox); }
ScaleMode SettingsHolder::GetEndScale() const { return ScaleOf(EScaleBox); }

// The tick means "no timer", hence the negation. It does not mark the settings, which lets the
// loading methods call it.
void SettingsHolder::UpdateTimerControls() {
    const bool on = !NotTimerCheck.Checked();
    TimeBar.SetEnabled(on);
    TimeEdit.SetEnabled(on);
    Label8.SetEnabled(on);
}

void SettingsHolder::NotTimerCheckClick() {
    UpdateTimerControls();
    MarkModified();
}

// After JpegCheck's group rule: the folder serves PNG and WebP files as well.
void SettingsHolder::UpdateTempFolderControls() {
    // Needed because JpegCheck's group rule knows only its own tick. Clearing JpegCheck while
    // PngWebpCheck stays ticked first disables the group; here used is still true, and the folder
    // controls become usable again.
    const bool used = JpegCheck.Checked() || PngWebpCheck.Checked();
    Label7.SetEnabled(used);
    TempFolderEdit.SetEnabled(used);
    TempBrowseBtn.SetEnabled(used);
}

void SettingsHolder::ImageFilesClick() {
    UpdateTempFolderControls();
    MarkModified();
}

void SettingsHolder::UpdateStartPage() {
    // The order must match the fields of ChangePage: switch, automatic, given, group, browse,
    // tile, center, stretch.
    UpdateChangePage({StartChangeCheck, StartAutoSet, StartManSet, StartGroupBox, StartBmpBrouse,
                      STileRadio, SCenterRadio, SStretchCheck});
}

void SettingsHolder::UpdateEndPage() {
    UpdateChangePage({EndChangeCheck, EndAutoSet, EndManSet, EndGroupBox, EndBmpBrouse, ETileRadio,
                      ECenterRadio, EStretchCheck});
}

void SettingsHolder::StartChangeCheckClick() {
    UpdateStartPage();
    MarkModified();
}

void SettingsHolder::EndChangeCheckClick() {
    UpdateEndPage();
    MarkModified();
}

// The slider drives the number at once. The other direction waits for TimeEditExit, so that a
// half-typed number does not move the slider.
void SettingsHolder::TimeBarChange() {
    TimeEdit.SetValue(TimeBar.Position());
    MarkModified();
}

// Typing in TimeEdit only marks the settings; the slider follows here, when the field is left.
// Both share the range 1 to 120, so a value of 30 becomes position 30, and TimeBarChange would
// write the same 30 back.
void SettingsHolder::TimeEditExit() {
    TimeBar.SetPosition(TimeEdit.Value());
    TimeEdit.Exit();
}

// The hot key controls are not wired in the constructor, so the mark comes from here. It is set on
// each call, without comparing the key with its former value.
void SettingsHolder::PanicKeyExit() { MarkModified(); }

// Recomputes both buttons from the count, whichever way it moved: an empty list disables
// DeleteBtn, and a list at kMaxFolders disables AddBtn.
void SettingsHolder::UpdateFolderButtons() {
    AddBtn.SetEnabled(FolderListBox.Count() < kMaxFolders);
    DeleteBtn.SetEnabled(FolderListBox.Count() > 0);
}

// An addition can only fill the list or end its emptiness, so each button is switched in one
// direction. The path is passed on as given and the count is not tested beforehand; the limit
// shows itself in AddBtn being disabled once kMaxFolders is reached.
void SettingsHolder::AddFolder(const std::string& path) {
    FolderListBox.Add(path);
    if (FolderListBox.Count() > kMaxFolders - 1) AddBtn.SetEnabled(false);
    if (FolderListBox.Count() > 0) DeleteBtn.SetEnabled(true);
    MarkModified();
}

bool SettingsHolder::DeleteSelectedFolder() {
    const int index = FolderListBox.ItemIndex();
    // A negative index means that no folder is selected; nothing is changed or marked, and the
    // caller learns it from false.
    if (index < 0) return false;
    FolderListBox.Delete(index);
    UpdateFolderButtons();
    MarkModified();
    return true;
}

// To be called once the stored values are in the controls: it derives what is not stored, namely
// the number beside the slider and the enabled states.
void SettingsHolder::AfterLoad(bool app_check_available) {
    TimeEdit.SetValue(TimeBar.Position());
    UpdateFolderButtons();
    UpdateTimerControls();
    UpdateStartPage();
    UpdateEndPage();
    // Only ever disables: when the check is available, AppCheck keeps the state it has.
    if (!app_check_available) AppCheck.SetEnabled(false);
    // Has to be last. TimeEdit is wired to MarkModified, so setting its value above could leave
    // freshly loaded settings marked as changed.
    ClearModified();
}

// The shorter counterpart of AfterLoad: it does not refresh the start and end pages and leaves
// AppCheck's enabled state as the first load set it. Clearing the mark comes last for the same
// reason as there.
void SettingsHolder::AfterReload() {
    TimeEdit.SetValue(TimeBar.Position());
    UpdateFolderButtons();
    UpdateTimerControls();
    ClearModified();
}

}  // namespace kyrc
