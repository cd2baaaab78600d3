#include "app/main_form.h"

#include <utility>

#include "app/wallpaper_chooser.h"
#include "core/errors.h"
#include "core/paths.h"
#include "settings/settings_holder.h"
#include "wallpaper/picture_prep.h"

namespace kyrc {

const char* const kAppTitle = "ZADAzirodo";
const char* const kNoPictureTip = "壁紙が見つかりません";
const char* const kTempFolderTip = "テンポラリフォルダが作成できません";
const char* const kNoStartPictureTip = "起動時の壁紙が指定されていません";
const char* const kNoPanicPictureTip = "パニック壁紙が指定されていません";

namespace {

constexpr const char* kSuspendCaption = "一時停止";
constexpr const char* kResumeCaption = "再開";

// Clears a flag when the scope ends, also by an exception.
class FlagScope {
public:
    explicit FlagScope(bool& flag) : flag_(flag) { flag_ = true; }
    ~FlagScope() { flag_ = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& flag_;
};

}  // namespace

uint32_t ChangeInterval(int minutes) {
    return static_cast<uint32_t>(minutes) * 60000u + 1u;
}

std::string TrayTip(const std::string& text) { return std::string(kAppTitle) + " - " + text; }

TKyrcMainForm::TKyrcMainForm(SettingsHolder& settings, WallpaperChooser& chooser,
                             MainFormServices& services)
    : settings_(settings), chooser_(chooser), services_(services) {}

void TKyrcMainForm::FormCreate() {
    services_.RemoveTempLeftover(settings_.TempFolderEdit.Text());
    std::exception_ptr refused;
    try {
        ApplySettings();
    } catch (const std::exception&) {
        refused = std::current_exception();
    }
    // A desktop value we cannot read costs the tip, not the start-up change.
    std::exception_ptr unreadable;
    try {
        services_.SetTrayTip(TrayTip(services_.GetWallPaper()));
    } catch (const std::exception&) {
        unreadable = std::current_exception();
        services_.SetTrayTip(TrayTip(""));
    }
    if (settings_.StartChangeCheck.Checked()) StartUpChange();
    if (refused) Report(refused);
    if (unreadable) Report(unreadable);
}

// A picture that fails at start-up stays in the list.
void TKyrcMainForm::StartUpChange() {
    const bool automatic = settings_.StartAutoSet.Checked();
    const std::string picture = automatic
                                    ? chooser_.NextWallpaper(settings_.ArrayGroup.ItemIndex())
                                    : settings_.StartBmpEdit.Text();
    if (picture.empty()) {
        services_.SetTrayTip(TrayTip(automatic ? kNoPictureTip : kNoStartPictureTip));
        return;
    }
    const Prepared prepared = Prepare(picture);
    if (prepared.file.empty()) {
        ExplainUnprepared(prepared);
        return;
    }
    try {
        const std::string& file = prepared.file;
        services_.SetWallPaper(file, automatic ? services_.ChooseStyle(file)
                                               : settings_.GetStartStyle());
    } catch (const std::exception& error) {
        Report(error);
        return;
    }
    services_.SetTrayTip(TrayTip(ExtractFileName(picture)));
}

void TKyrcMainForm::EndSession(bool ending) {
    if (!ending) return;
    if (settings_.EndChangeCheck.Checked()) {
        const bool automatic = settings_.EndAutoSet.Checked();
        const std::string picture =
            automatic ? chooser_.NextWallpaper(settings_.ArrayGroup.ItemIndex())
                      : settings_.EndBmpEdit.Text();
        // No picture: the next session keeps the wallpaper it has.
        if (!picture.empty()) {
            const Prepared prepared = Prepare(picture);
            if (prepared.file.empty()) {
                ExplainUnprepared(prepared);
            } else {
                try {
                    const std::string& file = prepared.file;
                    services_.StoreWallPaper(file, automatic ? services_.ChooseStyle(file)
                                                             : settings_.GetEndStyle());
                } catch (const std::exception& error) {
                    Report(error);
                }
            }
        }
    }
    services_.CloseMainForm();
}

TKyrcMainForm::Prepared TKyrcMainForm::Prepare(const std::string& picture) {
    Prepared prepared;
    try {
        prepared.file = services_.PreparePicture(picture);
    } catch (const std::exception&) {
        prepared.file.clear();
        prepared.error = std::current_exception();
    }
    return prepared;
}

void TKyrcMainForm::ExplainUnprepared(const Prepared& prepared) {
    if (prepared.error) {
        Report(prepared.error);
        return;
    }
    services_.SetTrayTip(TrayTip(kTempFolderTip));
    ReportMessage(kTempFolderMessage);
}

void TKyrcMainForm::Report(const std::exception& error) {
    if (box_open_) return;
    const FlagScope open(box_open_);
    services_.ShowError(error);
}

void TKyrcMainForm::Report(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        Report(e);
    }
}

void TKyrcMainForm::ReportMessage(const std::string& text) {
    if (box_open_) return;
    const FlagScope open(box_open_);
    services_.ShowMessage(text);
}

bool TKyrcMainForm::StopConditionHolds() {
    const CheckBoxState* ports[] = {&settings_.Com1, &settings_.Com2, &settings_.Com3,
                                    &settings_.Com4, &settings_.Com5};
    for (int n = 0; n < 5; ++n) {
        if (ports[n]->Checked() && services_.IsComPortBusy("COM" + std::to_string(n + 1)))
            return true;
    }
    if (settings_.ZoomCheck.Checked() && services_.MaximizedWindowExists()) return true;
    if (settings_.SSCheck.Checked() && services_.IsScreenSaverRunning()) return true;
    if (settings_.AppCheck.Checked() &&
        services_.MonitoredProgramRunning(services_.MonitoredPrograms()))
        return true;
    return false;
}

void TKyrcMainForm::Timer1Timer(int tag) {
    if (tag != kForceTag && StopConditionHolds()) return;
    // Pictures put into an empty folder later are found at the next change.
    if (chooser_.List().Count() == 0) chooser_.BuildWallpaperList();
    const std::string picture = chooser_.NextWallpaper(settings_.ArrayGroup.ItemIndex());
    if (picture.empty()) {
        services_.SetTrayTip(TrayTip(kNoPictureTip));
        return;
    }
    const bool splash = settings_.SplashCheck.Checked();
    if (splash) services_.ShowSplash(settings_.SplashPosBox.ItemIndex());
    const Prepared prepared = Prepare(picture);
    if (prepared.file.empty()) {
        if (splash) services_.CloseSplash();
        // A picture that cannot be converted goes like one that cannot be set; a folder
        // that cannot be made is no fault of the picture's.
        if (prepared.error) chooser_.DropWallpaper(picture);
        ExplainUnprepared(prepared);
        return;
    }
    try {
        const TWpStyle style = services_.ChooseStyle(prepared.file);
        if (services_.SetWallPaper(prepared.file, style)) {
            services_.SetTrayTip(TrayTip(ExtractFileName(picture)));
        } else {
            chooser_.DropWallpaper(picture);
        }
    } catch (const std::exception& error) {
        if (splash) services_.CloseSplash();
        Report(error);
        return;
    }
    if (splash) services_.CloseSplash();
}

void TKyrcMainForm::SettingPopClick() { services_.ShowSettings(); }

void TKyrcMainForm::ContentsPopClick() { services_.ShowHelpContents(); }

void TKyrcMainForm::About2Click() { services_.ShowAbout(); }

void TKyrcMainForm::UpdateListPopClick() { chooser_.BuildWallpaperList(); }

void TKyrcMainForm::ListUpPopClick() { services_.ShowWallpaperList(chooser_.List().Items()); }

void TKyrcMainForm::SuspendPopClick() {
    if (Running()) {
        SuspendTimer();
    } else {
        ResumeTimer();
    }
}

void TKyrcMainForm::SuspendTimer() {
    services_.SetSuspendPopCaption(kResumeCaption);
    services_.SetTimerInterval(0);
    UpdateTrayIcon(false);
}

void TKyrcMainForm::ResumeTimer() {
    services_.SetSuspendPopCaption(kSuspendCaption);
    services_.SetTimerInterval(ChangeInterval(settings_.TimeBar.Position()));
    UpdateTrayIcon(true);
}

void TKyrcMainForm::UpdateTrayIcon(bool running) {
    if (settings_.IconRadio1.Checked()) {
        services_.SetTrayIcon(running ? TrayPicture::NormalIcon : TrayPicture::SuspendIcon);
    } else {
        services_.SetTrayIcon(running ? TrayPicture::OldIcon : TrayPicture::OldIconX);
    }
}

void TKyrcMainForm::ClsPopClick() {
    services_.SetWallPaper("", wpCenter);
    services_.SetTrayTip(std::string(kAppTitle) + " - (なし)");
}

void TKyrcMainForm::QuitPopClick() { services_.CloseMainForm(); }

// Without a panic picture the panic is not armed: the desktop stays and the tip says why.
void TKyrcMainForm::TrayIcon1DblClick() {
    const std::string picture = settings_.PanicFileEdit.Text();
    if (picture.empty()) {
        services_.SetTrayTip(TrayTip(kNoPanicPictureTip));
        return;
    }
    const bool black = settings_.PanicBlack.Checked();
    if (black) services_.ShowCurtain(true);
    const Prepared prepared = Prepare(picture);
    std::exception_ptr error = prepared.error;
    if (!prepared.file.empty()) {
        try {
            if (services_.SetWallPaper(prepared.file, settings_.GetPanicStyle()))
                services_.SetTrayTip(TrayTip(picture));
        } catch (const std::exception&) {
            error = std::current_exception();
        }
    }
    if (black) services_.ShowCurtain(false);
    if (error) {
        Report(error);
        return;
    }
    if (settings_.PSuspendCheck.Checked()) SuspendTimer();
    if (prepared.file.empty()) ExplainUnprepared(prepared);
}

void TKyrcMainForm::ApplySettings() {
    const std::pair<HotkeySlot, const HotKeyState*> keys[] = {
        {HotkeySlot::PanicKey, &settings_.PanicKey},
        {HotkeySlot::ForceKey, &settings_.ForceKey},
        {HotkeySlot::SuspendKey, &settings_.SuspendKey},
    };
    std::exception_ptr first;
    std::string refused;
    int refusals = 0;
    for (const auto& key : keys) {
        try {
            services_.SetHotkey(key.first, key.second->HotKey());
        } catch (const std::exception& error) {
            if (refusals++ == 0) first = std::current_exception();
            refused += (refused.empty() ? "" : "\n") + std::string(error.what());
        }
    }
    chooser_.BuildWallpaperList();
    if (settings_.NotTimerCheck.Checked()) {
        SuspendTimer();
        services_.EnableSuspendPop(false);
    } else {
        ResumeTimer();
        services_.EnableSuspendPop(true);
    }
    if (refusals == 1) std::rethrow_exception(first);
    if (refusals > 1) throw EInvalidOperation(refused);
}

}  // namespace kyrc
