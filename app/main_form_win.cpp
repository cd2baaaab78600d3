/*
 * Puts the main form's decisions into a real Win32 window with a tray icon, pop-up menu, timer and
 * global hotkeys. Window messages and component events are turned into calls on form_, and form_
 * acts back through the MainFormServices methods at the end, which mostly pass one call to one
 * component. The window has to exist before the background list build is set up, since its events
 * are posted to the window's handle. The same window, black and normally hidden, serves as the
 * panic's curtain. Closing only posts the quit message; components and window are destroyed later,
 * in the destructor.
 */
#include "app/main_form_win.h"

#include <windowsx.h>

#include "app/res/resource.h"
#include "app/wallpaper_list_build_win.h"
#include "app/wallpaper_list_win.h"
#include "core/paths.h"
#include "platform/app_data_win.h"
#include "platform/desktop_colour.h"
#include "core/errors.h"
#include "platform/error_box_win.h"
#include "platform/icon_win.h"
#include "platform/menu_win.h"
#include "platform/text_win.h"
#include "shell/global_hotkey_win.h"
#include "shell/tray_icon_win.h"
#include "platform/saver_platform_win.h"
#include "watchers/stop_conditions_win.h"
#include "platform/process_snapshot_win.h"
#include "platform/window_system_win.h"

namespace kyrc {

namespace {

// A burst of display changes is placed anew once it has settled this long.
constexpr UINT_PTR kDisplaysTimer = 1;
constexpr UINT kDisplaysSettleMs = 1000;

std::shared_ptr<const IconImage> TrayImage(HINSTANCE instance, int id) {
    if (auto image = LoadIconImage(instance, MAKEINTRESOURCEW(id))) return image;
    // Without our resources the tray still needs some picture, or the icon would hide.
    return IconImageFromHandle(LoadIconW(nullptr, IDI_APPLICATION), false);
}

}  // namespace

// form_ is given references to this object's members and to the object itself as its services. It
// may not act through them yet: Timer1, TrayIcon1 and the hotkeys are set only in
// CreateComponents, and TimerInterval, for one, goes straight through Timer1. That is why
// construction only connects the parts and does not call FormCreate.
Win32MainForm::Win32MainForm(HINSTANCE instance, Win32AppWindows& windows)
    : TComponent(nullptr),
      instance_(instance),
      windows_(windows),
      excluded_(LocalDataFolder(), UserLocaleCollation(), local_folders_),
      // The form shows the temporary folder's message itself, one box at a time.
      preparer_(local_folders_, nullptr, [this] { return ReadDesktopBackground(registry_); }),
      change_(preparer_, WallPaper1, displays_),
      form_(MainFormParts{settings_, UserLocaleCollation(), directory_, clock_, files_,
                          excluded_, LocalDataFolder(), local_folders_, change_, stop_sources_,
                          windows, *this}) {
    SetName("KyrcMainForm");
    const HICON program_icon = LoadIconW(instance, MAKEINTRESOURCEW(IDI_KYRC));
    const DisplayRect screen = PrimaryMonitor(displays_).bounds;
    // The black class brush is what paints the curtain. WS_VISIBLE is left out, so the window
    // stays hidden until ShowCurtain, and WS_EX_TOOLWINDOW keeps it off the taskbar. If the class
    // cannot be registered, Create is not tried and the same error is thrown.
    if (!RegisterWindowClass(kMainFormClass, 0, program_icon, LoadCursorW(nullptr, IDC_ARROW),
                             static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))) ||
        !Create(kMainFormClass, Widen(kAppTitle).c_str(), WS_POPUP,
                WS_EX_TOPMOST | WS_EX_TOOLWINDOW, 0, 0, screen.Width(), screen.Height(),
                nullptr))
        throw EOutOfResources("メインウィンドウを作成できません。");

    // Comes before the settings dialog is made, because that dialog gets a callback to
    // ApplySettings, which sets hotkeys and the timer through the pointers filled in here.
    CreateComponents();

    // ApplySettings' errors go to the dialog, which shows its hotkey page for them.
    windows.CreateSettingForm(
        settings_, registry_, folders_, [this] { form_.ApplySettings(); },
        stop_sources_.ProcessSnapshotAvailable(),
        ExcludedPictureSource{
            [this] { return excluded_.List(); },
            [this](const std::string& picture) { form_.TakeBackPicture(picture); }});
    // The list is read off this thread, its progress and end posted here.
    form_.Chooser().BuildInBackground(PostingBuildEvents(Handle()), WallpaperListCachePath());
}

Win32MainForm::~Win32MainForm() {
    // The tray icon, the hotkeys and the timer go while the form is still whole.
    DestroyComponents();
    // Destroying a window sends it messages. While this destructor's body runs they still arrive
    // at this class's HandleMessage; from a base class destructor they no longer would.
    Destroy();
}

// The order matters: the tray icon takes pointers to an element of icons_ and to the menu, so both
// are filled first, and it is made visible last, when its handlers are in place.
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
    // Zero means stopped: no timed change can run until the form sets an interval through
    // SetTimerInterval.
    Timer1->SetInterval(0);
    Timer1->OnTimer = [this](TComponent& sender) { form_.Timer1Timer(sender.Tag()); };

    // Makes a hotkey that has no key yet; SetHotkey assigns one later. The component's tag is
    // handed to the action, which matters for ForceKey alone: kForceTag tells Timer1Timer that the
    // change was forced and not timed. press is captured by copy because the parameter is gone
    // once this helper returns.
    const auto hotkey = [this](const char* name, int tag, std::function<void(int)> press) {
        auto* key = new TGlobalHotkey(this, Win32Hotkeys());
        key->SetName(name);
        key->SetTag(tag);
        key->OnHotkeyPress = [press](TComponent& sender) { press(sender.Tag()); };
        return key;
    };
    PanicKey = hotkey("PanicKey", 0, [this](int) { form_.TrayIcon1DblClick(); });
    ForceKey = hotkey("ForceKey", kForceTag, [this](int tag) { form_.Timer1Timer(tag); });
    SuspendKey = hotkey("SuspendKey", 0, [this](int) { form_.SuspendPopClick(); });
    PreviousKey = hotkey("PreviousKey", 0, [this](int) { form_.PreviousPopClick(); });

    TrayIcon1 = new TTrayIcon(this, Win32Tray());
    TrayIcon1->SetName("TrayIcon1");
    TrayIcon1->SetRBPopupMenu(popup_menu_);
    TrayIcon1->SetTipHelp("TipHelp");
    TrayIcon1->SetIcon(&icons_[static_cast<int>(TrayPicture::NormalIcon)]);
    // Started at logon the taskbar may not be there yet: the icon follows when it is.
    TrayIcon1->SetWaitForTaskbar(true);
    TrayIcon1->OnDblClick = [this](TComponent&) { form_.TrayIcon1DblClick(); };
    TrayIcon1->OnBalloonClick = [this](TComponent&) { form_.SettingPopClick(); };
    TrayIcon1->SetVisible(true);
}

void Win32MainForm::BuildMenu() {
    // Turns a form method into a click handler. The method pointer is captured by value, as the
    // handlers are called long after BuildMenu has returned.
    const auto on = [this](void (TKyrcMainForm::*handler)()) {
        return [this, handler](TComponent&) { (form_.*handler)(); };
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
    TMenuItem& force =
        items.Add("強制変更", [this](TComponent& sender) { form_.Timer1Timer(sender.Tag()); });
    force.SetName("ForcePop");
    force.SetTag(kForceTag);
    // ForcePop and the other item pointers are kept for UpdateMenu and the service calls, so items
    // must keep their addresses while more are added or inserted.
    ForcePop = &force;
    SuspendPop = &items.Add("一時停止", on(&TKyrcMainForm::SuspendPopClick));
    SuspendPop->SetName("SuspendPop");
    items.AddSeparator().SetName("N5");
    items.Add("壁紙をクリア", on(&TKyrcMainForm::ClsPopClick)).SetName("ClsPop");
    items.AddSeparator().SetName("N3");
    items.Add("終了", on(&TKyrcMainForm::QuitPopClick)).SetName("QuitPop");

    // The way back, beside the forced change; made after the others, so their command
    // numbers stay what they always were.
    int at = items.IndexOf(force) + 1;
    // Counted from zero, ForcePop is item 6, so at starts at 7: the three new items take 7, 8 and
    // 9, and SuspendPop moves from 7 to 10.
    PreviousPop = &items.Insert(at++, "前の壁紙に戻す", on(&TKyrcMainForm::PreviousPopClick));
    PreviousPop->SetName("PreviousPop");
    OpenFolderPop = &items.Insert(at++, "壁紙のフォルダを開く",
                                  [this](TComponent&) { form_.OpenFolderPopClick(0); });
    OpenFolderPop->SetName("OpenFolderPop");
    ExcludePop = &items.Insert(at++, "この壁紙を今後表示しない",
                               [this](TComponent&) { form_.ExcludePopClick(0); });
    ExcludePop->SetName("ExcludePop");
    popup_menu_->OnPopup = [this](TComponent&) { UpdateMenu(); };
}

// Runs each time the menu opens, so it must give the same result when repeated. CaptionWithKey
// replaces a key already in the caption, and 0 for an unregistered key leaves the caption alone.
void Win32MainForm::UpdateMenu() {
    // Each item that has a hotkey shows it, as long as the system gave it to us.
    const std::pair<TMenuItem*, const TGlobalHotkey*> keyed[] = {
        {ForcePop, ForceKey}, {SuspendPop, SuspendKey}, {PreviousPop, PreviousKey}};
    for (const auto& [item, key] : keyed)
        item->SetCaption(CaptionWithKey(item->Caption(), key->Registered() ? key->Hotkey() : 0));

    const PictureSet& shown = form_.ShownPictures();
    for (TMenuItem* item : {OpenFolderPop, ExcludePop}) {
        // Without this the submenu entries of the last opening would pile up.
        item->Clear();
        item->SetEnabled(!shown.empty());
        // With one picture the item itself is the command, for index 0 as set in BuildMenu. From
        // two on it becomes a submenu: three pictures give entries numbered 1 to 3 that pass
        // indices 0 to 2.
        if (shown.size() < 2) continue;
        for (size_t i = 0; i < shown.size(); ++i) {
            const std::string caption =
                "モニター" + std::to_string(i + 1) + ": " + ExtractFileName(shown[i]);
            if (item == OpenFolderPop) {
                item->Add(caption, [this, i](TComponent&) { form_.OpenFolderPopClick(i); });
            } else {
                item->Add(caption, [this, i](TComponent&) { form_.ExcludePopClick(i); });
            }
        }
    }
}

// A case that returns 0 has dealt with the message completely; one that breaks lets the base class
// handle it as well.
LRESULT Win32MainForm::HandleMessage(UINT msg, WPARAM wparam, LPARAM lparam) {
    switch (msg) {
    case WM_SHOWSETTINGS:
        form_.SettingPopClick();
        return 0;
    case WM_ENDSESSION:
        // A zero wparam means the session's end was called off, so the form is not told.
        if (wparam) form_.EndSession(true);
        break;
    case WM_WALLPAPERLISTPROGRESS:
        form_.ListProgress(static_cast<size_t>(wparam));
        return 0;
    case WM_WALLPAPERLISTREADY:
        form_.WallpaperListReady();
        return 0;
    case WM_DISPLAYCHANGE:
        // Setting a timer whose id is in use restarts it. Changes at 0, 400 and 900 ms therefore
        // lead to one DisplaysChanged, at about 1900 ms.
        SetTimer(Handle(), kDisplaysTimer, kDisplaysSettleMs, nullptr);
        break;
    case WM_TIMER:
        if (wparam == kDisplaysTimer) {
            // Window timers repeat, so it is stopped first; otherwise it would fire again each
            // second, even from the loop of an error box that DisplaysChanged opens.
            KillTimer(Handle(), kDisplaysTimer);
            form_.DisplaysChanged();
            return 0;
        }
        break;
    case WM_CLOSE:
        // Also how the setup and the uninstaller end a running instance.
        CloseMainForm();
        return 0;
    case WM_COMMAND:
        // The commands of the form's pop-up menu, by item.
        if (HIWORD(wparam) == 0 && lparam == 0) {
            // A zero high word and zero lparam mark a menu command, as opposed to an accelerator
            // or a control. A number that no item has is dropped.
            if (TMenuItem* item = popup_menu_->Items().FindCommand(LOWORD(wparam))) item->Click();
            return 0;
        }
        break;
    case WM_CONTEXTMENU: {
        // These macros keep the sign, which monitors left of or above the primary one need. A
        // position of -1, -1 means the menu was asked for by keyboard, and it then opens at the
        // screen's origin.
        int x = GET_X_LPARAM(lparam), y = GET_Y_LPARAM(lparam);
        if (x == -1 && y == -1) x = y = 0;
        popup_menu_->Popup(x, y);
        return 0;
    }
    case WM_GETMINMAXINFO: {
        // Maximized means the whole screen, taskbar included.
        auto* info = reinterpret_cast<MINMAXINFO*>(lparam);
        info->ptMaxPosition = POINT{0, 0};
        const DisplayRect screen = PrimaryMonitor(displays_).bounds;
        info->ptMaxSize = POINT{screen.Width(), screen.Height()};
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

void Win32MainForm::ShowError(const std::exception& error) { HandleException(error); }

void Win32MainForm::ShowMessage(const std::string& text) { ShowPlainMessage(text); }

// This interval is also the form's running state: Running() takes 0 as suspended, so no separate
// flag has to be kept in step.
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
    // The last branch takes every slot not named before it, so a new HotkeySlot value needs a
    // branch of its own.
    TGlobalHotkey* key = slot == HotkeySlot::PanicKey     ? PanicKey
                         : slot == HotkeySlot::ForceKey   ? ForceKey
                         : slot == HotkeySlot::SuspendKey ? SuspendKey
                                                          : PreviousKey;
    key->SetHotkey(shortcut);
}

void Win32MainForm::ShowBalloon(const std::string& text) {
    TrayIcon1->ShowBalloon(kAppTitle, text);
}

void Win32MainForm::ShowCurtain(bool visible) {
    if (!visible) {
        ShowWindow(Handle(), SW_HIDE);
        return;
    }
    // Every monitor goes black, not only the one the window is maximized on.
    ShowWindow(Handle(), SW_SHOWMAXIMIZED);
    // The virtual screen can start below zero: a 1920 wide monitor to the left of an equal primary
    // one gives left -1920 and width 3840.
    const DisplayRect all = displays_.VirtualScreen();
    SetWindowPos(Handle(), HWND_TOPMOST, all.left, all.top, all.Width(), all.Height(), 0);
    // Paints the black at once, without waiting for the message loop, so the desktop is covered
    // before the caller goes on.
    UpdateWindow(Handle());
}

void Win32MainForm::CloseMainForm() {
    // A repeated WM_CLOSE or quit command ends here, so the settings are cancelled and the quit
    // message posted only once.
    if (closing_) return;
    closing_ = true;
    FormClose();
    ShowWindow(Handle(), SW_HIDE);
    // The components go with the form once the message loop has ended.
    PostQuitMessage(0);
}

}  // namespace kyrc
