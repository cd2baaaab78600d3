#include "app/main_form_win.h"

#include <windowsx.h>

#include "app/res/resource.h"
#include "core/errors.h"
#include "platform/error_box_win.h"
#include "platform/icon_win.h"
#include "platform/menu_win.h"
#include "platform/text_win.h"
#include "shell/global_hotkey_win.h"
#include "shell/tray_icon_win.h"
#include "watchers/ssdetect_win.h"
#include "watchers/stop_conditions_win.h"
#include "watchers/toolhelp_win.h"
#include "watchers/window_system_win.h"

namespace kyrc {

namespace {

std::shared_ptr<const IconImage> TrayImage(HINSTANCE instance, int id) {
    if (auto image = LoadIconImage(instance, MAKEINTRESOURCEW(id))) return image;
    // Without our resources the tray still needs some picture, or the icon would hide.
    return IconImageFromHandle(LoadIconW(nullptr, IDI_APPLICATION), false);
}

}  // namespace

Win32MainForm::Win32MainForm(HINSTANCE instance, Win32AppWindows& windows)
    : TComponent(nullptr),
      instance_(instance),
      windows_(windows),
      chooser_(UserLocaleCollation(), directory_, clock_,
               [this] {
                   return WallpaperSources{settings_.FolderListBox.Items(),
                                           settings_.JpegCheck.Checked()};
               }),
      JpegToBmp(screen_),
      // The form shows the temporary folder's message itself, one box at a time.
      preparer_(JpegToBmp, local_folders_, nullptr),
      Ssdetect1(SystemWindows(), SystemSaverPlatform()),
      RunApp(BindToolHelpFunctions()),
      form_(settings_, chooser_, *this) {
    SetName("KyrcMainForm");
    const HICON program_icon = LoadIconW(instance, MAKEINTRESOURCEW(IDI_KYRC));
    if (!RegisterWindowClass(kMainFormClass, 0, program_icon, LoadCursorW(nullptr, IDC_ARROW),
                             static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))) ||
        !Create(kMainFormClass, Widen(kAppTitle).c_str(), WS_POPUP,
                WS_EX_TOPMOST | WS_EX_TOOLWINDOW, 0, 0, GetSystemMetrics(SM_CXSCREEN),
                GetSystemMetrics(SM_CYSCREEN), nullptr))
        throw EOutOfResources("メインウィンドウを作成できません。");

    JpegToBmp.BmpWidth = 0;
    JpegToBmp.BmpHeight = 0;
    JpegToBmp.JpCompressionQuality = 80;
    JpegToBmp.JpPerformance = jpBestSpeed;
    JpegToBmp.JpPixelFormat = jf24Bit;
    JpegToBmp.JpScale = jsFullSize;

    CreateComponents();

    // ApplySettings' errors go to the dialog, which shows its hotkey page for them.
    windows.CreateSettingForm(settings_, registry_, folders_, [this] { form_.ApplySettings(); },
                              RunApp.Available());
    RunGuarded([this] { form_.FormCreate(); });
}

Win32MainForm::~Win32MainForm() {
    // The tray icon, the hotkeys and the timer go while the form is still whole.
    DestroyComponents();
    Destroy();
}

void Win32MainForm::CreateComponents() {
    icons_[static_cast<int>(TrayPicture::NormalIcon)].SetImage(TrayImage(instance_, IDI_NORMAL));
    icons_[static_cast<int>(TrayPicture::SuspendIcon)].SetImage(TrayImage(instance_, IDI_SUSPEND));
    icons_[static_cast<int>(TrayPicture::OldIcon)].SetImage(TrayImage(instance_, IDI_OLD));
    icons_[static_cast<int>(TrayPicture::OldIconX)].SetImage(TrayImage(instance_, IDI_OLDX));

    popup_menu_ = new TPopupMenu(this, Win32Menus());
    popup_menu_->SetName("PopupMenu1");
    BuildMenu();

    Timer1 = new TTimer(this);
    Timer1->SetName("Timer1");
    Timer1->SetInterval(0);
    Timer1->OnTimer = [this](TComponent& sender) {
        RunGuarded([this, &sender] { form_.Timer1Timer(sender.Tag()); });
    };

    const auto hotkey = [this](const char* name, int tag, std::function<void(int)> press) {
        auto* key = new TGlobalHotkey(this, Win32Hotkeys());
        key->SetName(name);
        key->SetTag(tag);
        key->OnHotkeyPress = [press](TComponent& sender) {
            RunGuarded([&press, &sender] { press(sender.Tag()); });
        };
        return key;
    };
    PanicKey = hotkey("PanicKey", 0, [this](int) { form_.TrayIcon1DblClick(); });
    ForceKey = hotkey("ForceKey", kForceTag, [this](int tag) { form_.Timer1Timer(tag); });
    SuspendKey = hotkey("SuspendKey", 0, [this](int) { form_.SuspendPopClick(); });

    TrayIcon1 = new TTrayIcon(this, Win32Tray());
    TrayIcon1->SetName("TrayIcon1");
    TrayIcon1->SetRBPopupMenu(popup_menu_);
    TrayIcon1->SetTipHelp("TipHelp");
    TrayIcon1->SetIcon(&icons_[static_cast<int>(TrayPicture::NormalIcon)]);
    // Started at logon the taskbar may not be there yet: the icon follows when it is.
    TrayIcon1->SetWaitForTaskbar(true);
    TrayIcon1->OnDblClick = [this](TComponent&) {
        RunGuarded([this] { form_.TrayIcon1DblClick(); });
    };
    TrayIcon1->SetVisible(true);
}

void Win32MainForm::BuildMenu() {
    const auto on = [this](void (TKyrcMainForm::*handler)()) {
        return [this, handler](TComponent&) {
            RunGuarded([this, handler] { (form_.*handler)(); });
        };
    };
    TMenuItem& items = popup_menu_->Items();
    items.Add("設定...", on(&TKyrcMainForm::SettingPopClick)).SetName("SettingPop");
    TMenuItem& help = items.Add("ヘルプ");
    help.SetName("H1");
    help.Add("ﾄﾋﾟｯｸの検索", on(&TKyrcMainForm::ContentsPopClick)).SetName("ContentsPop");
    help.Add("ﾊﾞｰｼﾞｮﾝ情報", on(&TKyrcMainForm::About2Click)).SetName("About2");
    items.AddSeparator().SetName("N1");
    items.Add("壁紙ﾘｽﾄ更新", on(&TKyrcMainForm::UpdateListPopClick)).SetName("UpdateListPop");
    items.Add("壁紙ﾘｽﾄ表示", on(&TKyrcMainForm::ListUpPopClick)).SetName("ListUpPop");
    items.AddSeparator().SetName("N4");
    TMenuItem& force = items.Add("強制変更", [this](TComponent& sender) {
        RunGuarded([this, &sender] { form_.Timer1Timer(sender.Tag()); });
    });
    force.SetName("ForcePop");
    force.SetTag(kForceTag);
    SuspendPop = &items.Add("一時停止", on(&TKyrcMainForm::SuspendPopClick));
    SuspendPop->SetName("SuspendPop");
    items.AddSeparator().SetName("N5");
    items.Add("壁紙をクリア", on(&TKyrcMainForm::ClsPopClick)).SetName("ClsPop");
    items.AddSeparator().SetName("N3");
    items.Add("終了", on(&TKyrcMainForm::QuitPopClick)).SetName("QuitPop");
}

LRESULT Win32MainForm::HandleMessage(UINT msg, WPARAM wparam, LPARAM lparam) {
    switch (msg) {
    case WM_SHOWSETTINGS:
        RunGuarded([this] { form_.SettingPopClick(); });
        return 0;
    case WM_ENDSESSION:
        if (wparam) RunGuarded([this] { form_.EndSession(true); });
        break;
    case WM_CLOSE:
        // Also how the setup and the uninstaller end a running instance.
        CloseMainForm();
        return 0;
    case WM_COMMAND:
        // The commands of the form's pop-up menu, by item.
        if (HIWORD(wparam) == 0 && lparam == 0) {
            if (TMenuItem* item = popup_menu_->Items().FindCommand(LOWORD(wparam)))
                RunGuarded([item] { item->Click(); });
            return 0;
        }
        break;
    case WM_CONTEXTMENU: {
        int x = GET_X_LPARAM(lparam), y = GET_Y_LPARAM(lparam);
        if (x == -1 && y == -1) x = y = 0;
        RunGuarded([this, x, y] { popup_menu_->Popup(x, y); });
        return 0;
    }
    case WM_GETMINMAXINFO: {
        // Maximized means the whole screen, taskbar included.
        auto* info = reinterpret_cast<MINMAXINFO*>(lparam);
        info->ptMaxPosition = POINT{0, 0};
        info->ptMaxSize = POINT{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        return 0;
    }
    default:
        break;
    }
    return Window::HandleMessage(msg, wparam, lparam);
}

void Win32MainForm::FormClose() {
    if (windows_.SettingsVisible()) windows_.CancelSettings();
}

bool Win32MainForm::IsComPortBusy(const std::string& port) { return kyrc::IsComPortBusy(port); }

bool Win32MainForm::MaximizedWindowExists() { return kyrc::MaximizedWindowExists(maximized_); }

bool Win32MainForm::IsScreenSaverRunning() { return Ssdetect1.IsScreenSaverRunning(); }

bool Win32MainForm::MonitoredProgramRunning(const std::vector<std::string>& names) {
    return MonitoredProgramRuns(RunApp, names);
}

std::vector<std::string> Win32MainForm::MonitoredPrograms() { return windows_.MonitoredPrograms(); }

std::string Win32MainForm::PreparePicture(const std::string& picture) {
    PrepareSettings prepare;
    prepare.jpeg_to8bit = settings_.JpegTo8bit.Checked();
    prepare.temp_folder = settings_.TempFolderEdit.Text();
    return preparer_.PreparePicture(picture, prepare);
}

TWpStyle Win32MainForm::ChooseStyle(const std::string& file) {
    StyleSettings style;
    style.tile = settings_.TileRadio.Checked();
    style.center = settings_.CenterRadio.Checked();
    style.border = settings_.Border.Value();
    style.stretch = settings_.StretchCheck.Checked();
    return kyrc::ChooseStyle(file, style, screen_);
}

bool Win32MainForm::SetWallPaper(const std::string& file, TWpStyle style) {
    return WallPaper1.SetWallPaper(file, style);
}

bool Win32MainForm::StoreWallPaper(const std::string& file, TWpStyle style) {
    return WallPaper1.StoreWallPaper(file, style);
}

std::string Win32MainForm::GetWallPaper() { return WallPaper1.GetWallPaper(); }

void Win32MainForm::RemoveTempLeftover(const std::string& temp_folder) {
    PicturePreparer::RemoveLeftover(temp_folder);
}

void Win32MainForm::ShowError(const std::exception& error) { HandleException(error); }

void Win32MainForm::ShowMessage(const std::string& text) { ShowPlainMessage(text); }

void Win32MainForm::ShowSplash(int position) { windows_.ShowSplash(position); }

void Win32MainForm::CloseSplash() { windows_.CloseSplash(); }

uint32_t Win32MainForm::TimerInterval() { return Timer1->Interval(); }

void Win32MainForm::SetTimerInterval(uint32_t milliseconds) { Timer1->SetInterval(milliseconds); }

void Win32MainForm::SetTrayTip(const std::string& tip) { TrayIcon1->SetTipHelp(tip); }

void Win32MainForm::SetTrayIcon(TrayPicture picture) {
    TrayIcon1->SetIcon(&icons_[static_cast<int>(picture)]);
}

void Win32MainForm::SetSuspendPopCaption(const std::string& caption) {
    SuspendPop->SetCaption(caption);
}

void Win32MainForm::EnableSuspendPop(bool enabled) { SuspendPop->SetEnabled(enabled); }

void Win32MainForm::SetHotkey(HotkeySlot slot, uint16_t shortcut) {
    TGlobalHotkey* key = slot == HotkeySlot::PanicKey   ? PanicKey
                         : slot == HotkeySlot::ForceKey ? ForceKey
                                                        : SuspendKey;
    key->SetHotkey(shortcut);
}

void Win32MainForm::ShowCurtain(bool visible) {
    if (!visible) {
        ShowWindow(Handle(), SW_HIDE);
        return;
    }
    ShowWindow(Handle(), SW_SHOWMAXIMIZED);
    SetWindowPos(Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    UpdateWindow(Handle());
}

void Win32MainForm::ShowSettings() { windows_.ShowSettings(); }

void Win32MainForm::ShowHelpContents() { windows_.ShowHelpContents(); }

void Win32MainForm::ShowAbout() { windows_.ShowAbout(); }

void Win32MainForm::ShowWallpaperList(const std::vector<std::string>& list) {
    windows_.ShowWallpaperList(list);
}

void Win32MainForm::CloseMainForm() {
    if (closing_) return;
    closing_ = true;
    FormClose();
    ShowWindow(Handle(), SW_HIDE);
    // The components go with the form once the message loop has ended.
    PostQuitMessage(0);
}

}  // namespace kyrc
