#include "settings/settings_holder.h"

namespace kyrc {

namespace {

using Range = ItemIndexState::OutOfRange;
constexpr bool kOn = true;
constexpr bool kOff = false;
constexpr bool kGroup = true;

}  // namespace

SettingsHolder::SettingsHolder()
    : PageControl1(*this, "PageControl1", "TSettingForm", 0, kOn, 7, 0, Range::Clamp),
      // BasePage
      FolderListBox(*this, "FolderListBox", "GroupBox1"),
      AddBtn(*this, "AddBtn", "GroupBox1"),
      DeleteBtn(*this, "DeleteBtn", "GroupBox1"),
      TimeBar(*this, "TimeBar", "GroupBox2", 1, 120, 5),
      TimeEdit(*this, "TimeEdit", "GroupBox2", 0, kOn, 1, 120, 5),
      Label8(*this, "Label8", "GroupBox2"),
      NotTimerCheck(*this, "NotTimerCheck", "GroupBox2"),
      // BasePage2
      TileRadio(*this, "TileRadio", "GroupBox3"),
      CenterRadio(*this, "CenterRadio", "GroupBox3"),
      AutoRadio(*this, "AutoRadio", "GroupBox3", 25, kOn, false, kGroup),
      Label4(*this, "Label4", "GroupBox3", 25, kOff),
      Border(*this, "Border", "GroupBox3", 25, kOff, 0, 100, 0),
      Label5(*this, "Label5", "GroupBox3", 25, kOff),
      StretchCheck(*this, "StretchCheck", "GroupBox3"),
      ArrayGroup(*this, "ArrayGroup", "BasePage2", 0, kOn, 4, 0, Range::Clamp),
      JpegCheck(*this, "JpegCheck", "GroupBox10", 2002, kOn, false, kGroup),
      JpegTo8bit(*this, "JpegTo8bit", "GroupBox10", 2002, kOff),
      Label7(*this, "Label7", "GroupBox10", 2002, kOff),
      TempFolderEdit(*this, "TempFolderEdit", "GroupBox10", 2002, kOff),
      TempBrowseBtn(*this, "TempBrowseBtn", "GroupBox10", 2002, kOff),
      // PanicPage
      PanicFileEdit(*this, "PanicFileEdit", "GroupBox4"),
      PTileRadio(*this, "PTileRadio", "GroupBox5"),
      PCenterRadio(*this, "PCenterRadio", "GroupBox5", 35, kOn, false, kGroup),
      PStretchCheck(*this, "PStretchCheck", "GroupBox5", 35, kOff),
      PSuspendCheck(*this, "PSuspendCheck", "PanicPage", 0, kOn, true),
      PanicBlack(*this, "PanicBlack", "PanicPage"),
      // HotkeyPage
      PanicKey(*this, "PanicKey", "HotkeyPage"),
      ForceKey(*this, "ForceKey", "HotkeyPage"),
      SuspendKey(*this, "SuspendKey", "HotkeyPage"),
      // StartPage
      StartChangeCheck(*this, "StartChangeCheck", "GroupBox7"),
      StartAutoSet(*this, "StartAutoSet", "GroupBox7", 0, kOn, true),
      StartManSet(*this, "StartManSet", "GroupBox7"),
      StartGroupBox(*this, "StartGroupBox", "StartPage"),
      StartBmpEdit(*this, "StartBmpEdit", "StartGroupBox"),
      StartBmpBrouse(*this, "StartBmpBrouse", "StartGroupBox"),
      STileRadio(*this, "STileRadio", "StartGroupBox", 0, kOn, true),
      SCenterRadio(*this, "SCenterRadio", "StartGroupBox", 65, kOn, false, kGroup),
      SStretchCheck(*this, "SStretchCheck", "StartGroupBox", 65, kOff),
      // EndPage
      EndChangeCheck(*this, "EndChangeCheck", "GroupBox9"),
      EndAutoSet(*this, "EndAutoSet", "GroupBox9", 0, kOn, true),
      EndManSet(*this, "EndManSet", "GroupBox9"),
      EndGroupBox(*this, "EndGroupBox", "EndPage"),
      EndBmpEdit(*this, "EndBmpEdit", "EndGroupBox"),
      EndBmpBrouse(*this, "EndBmpBrouse", "EndGroupBox"),
      ETileRadio(*this, "ETileRadio", "EndGroupBox", 0, kOn, true),
      ECenterRadio(*this, "ECenterRadio", "EndGroupBox", 75, kOn, false, kGroup),
      EStretchCheck(*this, "EStretchCheck", "EndGroupBox", 75, kOff),
      // OtherPage
      SplashCheck(*this, "SplashCheck", "GroupBox6", 50, kOn, false, kGroup),
      Label9(*this, "Label9", "GroupBox6", 50, kOff),
      SplashPosBox(*this, "SplashPosBox", "GroupBox6", 50, kOff, 5, -1, Range::SelectNone),
      IconRadio1(*this, "IconRadio1", "GroupBox6", 0, kOn, true),
      IconRadio2(*this, "IconRadio2", "GroupBox6"),
      ZoomCheck(*this, "ZoomCheck", "GroupBox8"),
      SSCheck(*this, "SSCheck", "GroupBox8"),
      AppCheck(*this, "AppCheck", "GroupBox8", 55, kOn, false, kGroup),
      AppSetBtn(*this, "AppSetBtn", "GroupBox8", 55, kOff),
      Com1(*this, "Com1", "ComGroup"),
      Com2(*this, "Com2", "ComGroup"),
      Com3(*this, "Com3", "ComGroup"),
      Com4(*this, "Com4", "ComGroup"),
      Com5(*this, "Com5", "ComGroup"),
      // Below the pages
      OKBtn(*this, "OKBtn", "TSettingForm"),
      CancelBtn(*this, "CancelBtn", "TSettingForm"),
      UpdateBtn(*this, "UpdateBtn", "TSettingForm"),
      HelpBtn(*this, "HelpBtn", "TSettingForm") {
    controls_ = {&PageControl1,
                 &FolderListBox, &AddBtn, &DeleteBtn, &TimeBar, &TimeEdit, &Label8,
                 &NotTimerCheck,
                 &TileRadio, &CenterRadio, &AutoRadio, &Label4, &Border, &Label5, &StretchCheck,
                 &ArrayGroup, &JpegCheck, &JpegTo8bit, &Label7, &TempFolderEdit, &TempBrowseBtn,
                 &PanicFileEdit, &PTileRadio, &PCenterRadio, &PStretchCheck, &PSuspendCheck,
                 &PanicBlack,
                 &PanicKey, &ForceKey, &SuspendKey,
                 &StartChangeCheck, &StartAutoSet, &StartManSet, &StartGroupBox, &StartBmpEdit,
                 &StartBmpBrouse, &STileRadio, &SCenterRadio, &SStretchCheck,
                 &EndChangeCheck, &EndAutoSet, &EndManSet, &EndGroupBox, &EndBmpEdit,
                 &EndBmpBrouse, &ETileRadio, &ECenterRadio, &EStretchCheck,
                 &SplashCheck, &Label9, &SplashPosBox, &IconRadio1, &IconRadio2, &ZoomCheck,
                 &SSCheck, &AppCheck, &AppSetBtn, &Com1, &Com2, &Com3, &Com4, &Com5,
                 &OKBtn, &CancelBtn, &UpdateBtn, &HelpBtn};

    // The form's event wiring. Handlers that only mark are MarkModified itself.
    Wire(TimeBar, &SettingsHolder::TimeBarChange);
    Wire(NotTimerCheck, &SettingsHolder::NotTimerCheckClick);
    for (const ControlState* c : std::initializer_list<const ControlState*>{
             &TimeEdit, &Border, &TileRadio, &CenterRadio, &AutoRadio, &StretchCheck,
             &ArrayGroup, &JpegCheck, &JpegTo8bit, &PanicBlack, &IconRadio1, &IconRadio2,
             &ZoomCheck, &SSCheck, &AppCheck, &TempFolderEdit, &PanicFileEdit, &StartBmpEdit,
             &EndBmpEdit, &PTileRadio, &PCenterRadio, &PStretchCheck, &STileRadio,
             &SCenterRadio, &SStretchCheck, &ETileRadio, &ECenterRadio, &EStretchCheck,
             &PSuspendCheck})
        Wire(*c, &SettingsHolder::MarkModified);
    for (const ControlState* c : std::initializer_list<const ControlState*>{
             &StartChangeCheck, &StartAutoSet, &StartManSet})
        Wire(*c, &SettingsHolder::StartChangeCheckClick);
    for (const ControlState* c : std::initializer_list<const ControlState*>{
             &EndChangeCheck, &EndAutoSet, &EndManSet, &SplashCheck, &SplashPosBox, &Com1,
             &Com2, &Com3, &Com4, &Com5})
        Wire(*c, &SettingsHolder::EndChangeCheckClick);
}

SettingsHolder::~SettingsHolder() = default;

void SettingsHolder::Wire(const ControlState& control, Handler handler) {
    handlers_[&control] = handler;
}

int SettingsHolder::Subscribe(Listener listener) {
    const int id = next_listener_++;
    listeners_[id] = std::move(listener);
    return id;
}

void SettingsHolder::Unsubscribe(int id) { listeners_.erase(id); }

ControlState* SettingsHolder::Find(const std::string& name) const {
    for (ControlState* c : controls_)
        if (c->Name() == name) return c;
    return nullptr;
}

void SettingsHolder::ControlChanged(ControlState& control, ChangeKind kind) {
    // A copy, so that a listener may subscribe or unsubscribe while it is called.
    const auto listeners = listeners_;
    for (const auto& entry : listeners) entry.second(control, kind);
    if (kind == ChangeKind::Enabled || kind == ChangeKind::Items) return;

    if (kind == ChangeKind::Checked) {
        auto& button = static_cast<CheckBoxState&>(control);
        if (button.IsGroupControl()) EnableGroup(button, button.Checked());
        // The centre radio buttons of the start and end pages share SStretchCheck and
        // EStretchCheck with their page's rule, which has the last word.
        if (&control == &SCenterRadio) UpdateStartPage();
        if (&control == &ECenterRadio) UpdateEndPage();
        if (button.Checked() && dynamic_cast<RadioButtonState*>(&control)) {
            for (ControlState* c : controls_) {
                auto* radio = dynamic_cast<RadioButtonState*>(c);
                if (radio && radio != &control && radio->Parent() == control.Parent())
                    radio->SetChecked(false);
            }
        }
    }
    const auto handler = handlers_.find(&control);
    if (handler != handlers_.end()) (this->*handler->second)();
}

void SettingsHolder::EnableGroup(const ControlState& self, bool enable) {
    if (self.Tag() == 0) return;  // ActiveTag0 is off for every group control of the form
    for (ControlState* c : controls_) {
        if (c != &self && c->Parent() == self.Parent() && c->Tag() == self.Tag())
            c->SetEnabled(enable);
    }
}

TWpStyle SettingsHolder::GetPanicStyle() const {
    if (PTileRadio.Checked()) return wpTile;
    return PStretchCheck.Checked() ? wpStretch : wpCenter;
}

TWpStyle SettingsHolder::GetStartStyle() const {
    if (STileRadio.Checked()) return wpTile;
    return SStretchCheck.Checked() ? wpStretch : wpCenter;
}

TWpStyle SettingsHolder::GetEndStyle() const {
    if (ETileRadio.Checked()) return wpTile;
    return EStretchCheck.Checked() ? wpStretch : wpCenter;
}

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

void SettingsHolder::UpdateStartPage() {
    const bool on = StartChangeCheck.Checked();
    const bool given = on && StartManSet.Checked();
    StartAutoSet.SetEnabled(on);
    StartManSet.SetEnabled(on);
    StartGroupBox.SetEnabled(given);
    StartBmpBrouse.SetEnabled(given);
    STileRadio.SetEnabled(given);
    SCenterRadio.SetEnabled(given);
    SStretchCheck.SetEnabled(given && SCenterRadio.Checked());
}

void SettingsHolder::UpdateEndPage() {
    const bool on = EndChangeCheck.Checked();
    const bool given = on && EndManSet.Checked();
    EndAutoSet.SetEnabled(on);
    EndManSet.SetEnabled(on);
    EndGroupBox.SetEnabled(given);
    EndBmpBrouse.SetEnabled(given);
    ETileRadio.SetEnabled(given);
    ECenterRadio.SetEnabled(given);
    EStretchCheck.SetEnabled(given && ECenterRadio.Checked());
}

void SettingsHolder::StartChangeCheckClick() {
    UpdateStartPage();
    MarkModified();
}

void SettingsHolder::EndChangeCheckClick() {
    UpdateEndPage();
    MarkModified();
}

void SettingsHolder::TimeBarChange() {
    TimeEdit.SetValue(TimeBar.Position());
    MarkModified();
}

void SettingsHolder::TimeEditExit() {
    TimeBar.SetPosition(TimeEdit.Value());
    TimeEdit.Exit();
}

void SettingsHolder::PanicKeyExit() { MarkModified(); }

void SettingsHolder::UpdateFolderButtons() {
    AddBtn.SetEnabled(FolderListBox.Count() < kMaxFolders);
    DeleteBtn.SetEnabled(FolderListBox.Count() > 0);
}

void SettingsHolder::AddFolder(const std::string& path) {
    FolderListBox.Add(path);
    if (FolderListBox.Count() > kMaxFolders - 1) AddBtn.SetEnabled(false);
    if (FolderListBox.Count() > 0) DeleteBtn.SetEnabled(true);
    MarkModified();
}

bool SettingsHolder::DeleteSelectedFolder() {
    const int index = FolderListBox.ItemIndex();
    if (index < 0) return false;
    FolderListBox.Delete(index);
    UpdateFolderButtons();
    MarkModified();
    return true;
}

void SettingsHolder::AfterLoad(bool app_check_available) {
    TimeEdit.SetValue(TimeBar.Position());
    UpdateFolderButtons();
    UpdateTimerControls();
    UpdateStartPage();
    UpdateEndPage();
    if (!app_check_available) AppCheck.SetEnabled(false);
    ClearModified();
}

void SettingsHolder::AfterReload() {
    TimeEdit.SetValue(TimeBar.Position());
    UpdateFolderButtons();
    UpdateTimerControls();
    ClearModified();
}

}  // namespace kyrc
