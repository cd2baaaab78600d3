#include "app/main_form.h"

#include "app/wallpaper_chooser.h"
#include "core/paths.h"
#include "settings/settings_holder.h"

namespace kyrc {

const char* const kAppTitle = "ZADAzirodo";

namespace {

constexpr const char* kSuspendCaption = "一時停止";
constexpr const char* kResumeCaption = "再開";

}  // namespace

uint32_t ChangeInterval(int minutes) {
    return static_cast<uint32_t>(minutes) * 60000u + 1u;
}

std::string TrayTip(const std::string& text) { return std::string(kAppTitle) + " - " + text; }

TKyrcMainForm::TKyrcMainForm(SettingsHolder& settings, WallpaperChooser& chooser,
                             MainFormServices& services)
    : settings_(settings), chooser_(chooser), services_(services) {}

void TKyrcMainForm::FormCreate() {
    ApplySettings();
    services_.SetTrayTip(TrayTip(services_.GetWallPaper()));
    if (!settings_.StartChangeCheck.Checked()) return;
    std::string picture;
    if (settings_.StartAutoSet.Checked()) {
        picture = chooser_.NextWallpaper(settings_.ArrayGroup.ItemIndex());
        const std::string file = services_.PreparePicture(picture);
        services_.SetWallPaper(file, services_.ChooseStyle(file));
    } else {
        picture = settings_.StartBmpEdit.Text();
        const std::string file = services_.PreparePicture(picture);
        services_.SetWallPaper(file, settings_.GetStartStyle());
    }
    services_.SetTrayTip(TrayTip(ExtractFileName(picture)));
}

void TKyrcMainForm::EndSession(bool ending) {
    if (!ending) return;
    if (settings_.EndChangeCheck.Checked()) {
        if (settings_.EndAutoSet.Checked()) {
            const std::string picture = chooser_.NextWallpaper(settings_.ArrayGroup.ItemIndex());
            const std::string file = services_.PreparePicture(picture);
            services_.StoreWallPaper(file, services_.ChooseStyle(file));
        } else {
            const std::string file = services_.PreparePicture(settings_.EndBmpEdit.Text());
            services_.StoreWallPaper(file, settings_.GetEndStyle());
        }
    }
    services_.CloseMainForm();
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
    const std::string picture = chooser_.NextWallpaper(settings_.ArrayGroup.ItemIndex());
    const bool splash = settings_.SplashCheck.Checked();
    if (splash) services_.ShowSplash(settings_.SplashPosBox.ItemIndex());
    try {
        const std::string file = services_.PreparePicture(picture);
        const TWpStyle style = services_.ChooseStyle(file);
        if (services_.SetWallPaper(file, style)) {
            services_.SetTrayTip(TrayTip(ExtractFileName(picture)));
        } else {
            chooser_.DropWallpaper(picture);
        }
    } catch (...) {
        if (splash) services_.CloseSplash();
        throw;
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

void TKyrcMainForm::TrayIcon1DblClick() {
    const bool black = settings_.PanicBlack.Checked();
    if (black) services_.ShowCurtain(true);
    try {
        const std::string picture = settings_.PanicFileEdit.Text();
        const std::string file = services_.PreparePicture(picture);
        if (services_.SetWallPaper(file, settings_.GetPanicStyle()))
            services_.SetTrayTip(TrayTip(picture));
    } catch (...) {
        if (black) services_.ShowCurtain(false);
        throw;
    }
    if (black) services_.ShowCurtain(false);
    if (settings_.PSuspendCheck.Checked()) SuspendTimer();
}

void TKyrcMainForm::ApplySettings() {
    services_.SetHotkey(HotkeySlot::PanicKey, settings_.PanicKey.HotKey());
    services_.SetHotkey(HotkeySlot::ForceKey, settings_.ForceKey.HotKey());
    services_.SetHotkey(HotkeySlot::SuspendKey, settings_.SuspendKey.HotKey());
    chooser_.BuildWallpaperList();
    if (settings_.NotTimerCheck.Checked()) {
        SuspendTimer();
        services_.EnableSuspendPop(false);
    } else {
        ResumeTimer();
        services_.EnableSuspendPop(true);
    }
}

}  // namespace kyrc
