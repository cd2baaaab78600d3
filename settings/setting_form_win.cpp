#include "settings/setting_form_win.h"

#include <commctrl.h>
#include <commdlg.h>
#include <shlobj.h>

#include <algorithm>
#include <cstddef>
#include <cwchar>
#include <cstring>
#include <stdexcept>

#include "platform/common_controls_win.h"
#include "core/errors.h"
#include "core/shortcut.h"
#include "platform/com_win.h"
#include "platform/error_box_win.h"
#include "platform/handles_win.h"
#include "platform/text_win.h"
#include "platform/waiting_window_win.h"
#include "settings/settings_store.h"

#if __has_include("app/res/resource.h")
#include "app/res/resource.h"
#endif

namespace kyrc {

namespace {

// ---- the form description ----

enum class Kind { Frame, Label, Check, Radio, Button, Edit, Spin, Track, List, Combo, HotKey, Icon };

constexpr int kFormPage = -1;  // the buttons below the pages

struct ControlDef {
    int page;               // SettingPage index, or kFormPage
    const char* name;       // holder name where the holder has the control
    Kind kind;
    const char* caption;
    int x, y, w, h;         // 96-DPI pixels inside the page (inside the client for the form)
    int help;               // HelpContext; 0 takes the container's
    const char* container;  // the frame around the control; nullptr for the page
};

constexpr int P1 = 0, P2 = 1, PP = 2, PH = 3, PS = 4, PE = 5, PO = 6;

// In tab order. Frames come before what they hold; a label before the control it names.
const ControlDef kControls[] = {
    // BasePage
    {P1, "GroupBox1", Kind::Frame, "壁紙フォルダ（最大20）", 8, 6, 380, 128, 11, nullptr},
    {P1, "FolderListBox", Kind::List, "", 18, 26, 278, 98, 11, "GroupBox1"},
    {P1, "AddBtn", Kind::Button, "追加(&P)", 304, 26, 74, 24, 11, "GroupBox1"},
    {P1, "DeleteBtn", Kind::Button, "削除(&D)", 304, 56, 74, 24, 11, "GroupBox1"},
    {P1, "GroupBox2", Kind::Frame, "自動変更間隔(&T)", 8, 142, 380, 104, 12, nullptr},
    {P1, "TimeBar", Kind::Track, "", 14, 162, 262, 34, 12, "GroupBox2"},
    {P1, "TimeEdit", Kind::Spin, "", 282, 166, 52, 21, 12, "GroupBox2"},
    {P1, "Label8", Kind::Label, "分ごと", 340, 169, 44, 16, 0, "GroupBox2"},
    {P1, "NotTimerCheck", Kind::Check, "自動壁紙変更を行わない(&X)", 18, 212, 300, 20, 13,
     "GroupBox2"},
    // BasePage2
    {P2, "GroupBox3", Kind::Frame, "スタイル", 8, 2, 380, 100, 0, nullptr},
    {P2, "TileRadio", Kind::Radio, "並べる(&T)", 18, 18, 190, 19, 21, "GroupBox3"},
    {P2, "CenterRadio", Kind::Radio, "中央に表示する(&C)", 18, 37, 190, 19, 21, "GroupBox3"},
    {P2, "AutoRadio", Kind::Radio, "壁紙のサイズで判断する(&E)", 18, 56, 200, 19, 22,
     "GroupBox3"},
    {P2, "Label4", Kind::Label, "しきい値", 222, 58, 54, 16, 0, "GroupBox3"},
    {P2, "Border", Kind::Spin, "", 278, 55, 52, 21, 22, "GroupBox3"},
    {P2, "Label5", Kind::Label, "%", 334, 58, 20, 16, 0, "GroupBox3"},
    {P2, "StretchCheck", Kind::Check, "中央に表示時は、画面の大きさに合わせる(P&lus! Only)",
     18, 77, 362, 19, 23, "GroupBox3"},
    {P2, "ArrayGroup", Kind::Frame, "張り替え順序", 8, 104, 380, 60, 24, nullptr},
    {P2, "ArrayGroup0", Kind::Radio, "ﾌｧｲﾙ名順(&F)", 18, 120, 170, 19, 0, "ArrayGroup"},
    {P2, "ArrayGroup1", Kind::Radio, "ﾌｧｲﾙ名逆順(&P)", 18, 140, 170, 19, 0, "ArrayGroup"},
    {P2, "ArrayGroup2", Kind::Radio, "ランダム(&R)", 200, 120, 170, 19, 0, "ArrayGroup"},
    {P2, "ArrayGroup3", Kind::Radio, "シャッフル(&S)", 200, 140, 170, 19, 0, "ArrayGroup"},
    {P2, "GroupBox10", Kind::Frame, "JPEGﾌｧｲﾙ", 8, 166, 380, 94, 0, nullptr},
    {P2, "JpegCheck", Kind::Check, "JPEGﾌｧｲﾙも壁紙にする(&J)", 18, 182, 250, 19, 25,
     "GroupBox10"},
    {P2, "JpegTo8bit", Kind::Check, "JPEGは256色に減色(&S)", 18, 201, 250, 19, 26,
     "GroupBox10"},
    {P2, "Label7", Kind::Label, "ﾃﾝﾎﾟﾗﾘﾌｫﾙﾀﾞ(&M)", 18, 230, 92, 16, 0, "GroupBox10"},
    {P2, "TempFolderEdit", Kind::Edit, "", 112, 227, 192, 21, 27, "GroupBox10"},
    {P2, "TempBrowseBtn", Kind::Button, "参照(&B)", 310, 226, 70, 24, 27, "GroupBox10"},
    // PanicPage
    {PP, "GroupBox4", Kind::Frame, "パニック壁紙ファイル(&P)", 8, 6, 380, 56, 31, nullptr},
    {PP, "PanicFileEdit", Kind::Edit, "", 18, 28, 282, 21, 31, "GroupBox4"},
    {PP, "PanicBrouse", Kind::Button, "参照(&B)", 306, 27, 74, 24, 31, "GroupBox4"},
    {PP, "GroupBox5", Kind::Frame, "スタイル", 8, 70, 380, 86, 21, nullptr},
    {PP, "PTileRadio", Kind::Radio, "並べる(&T)", 18, 88, 200, 19, 21, "GroupBox5"},
    {PP, "PCenterRadio", Kind::Radio, "中央に表示する(&C)", 18, 108, 200, 19, 21, "GroupBox5"},
    {PP, "PStretchCheck", Kind::Check, "画面の大きさに合わせる(P&lus! Only)", 38, 128, 300, 19,
     21, "GroupBox5"},
    {PP, "PSuspendCheck", Kind::Check, "パニック後、一時停止する(&S)", 18, 168, 340, 19, 32,
     nullptr},
    {PP, "PanicBlack", Kind::Check, "パニック時に画面をブラックアウトする(&O)", 18, 192, 340,
     19, 33, nullptr},
    // HotkeyPage
    {PH, "Label6", Kind::Label, "各機能を呼び出すホットキーを以下に指定してください", 18, 16,
     362, 16, 0, nullptr},
    {PH, "Label1", Kind::Label, "パニック壁紙変更", 30, 53, 120, 16, 0, nullptr},
    {PH, "PanicKey", Kind::HotKey, "", 156, 50, 200, 22, 41, nullptr},
    {PH, "Label2", Kind::Label, "壁紙の強制変更", 30, 89, 120, 16, 0, nullptr},
    {PH, "ForceKey", Kind::HotKey, "", 156, 86, 200, 22, 42, nullptr},
    {PH, "Label3", Kind::Label, "一時停止トグル", 30, 125, 120, 16, 0, nullptr},
    {PH, "SuspendKey", Kind::HotKey, "", 156, 122, 200, 22, 43, nullptr},
    // StartPage
    {PS, "GroupBox7", Kind::Frame, "起動時の動作", 8, 6, 380, 94, 51, nullptr},
    {PS, "StartChangeCheck", Kind::Check, "起動時に壁紙を変更する(&S)", 18, 24, 300, 19, 51,
     "GroupBox7"},
    {PS, "StartAutoSet", Kind::Radio, "壁紙は自動で決定(&U)", 36, 47, 260, 19, 51,
     "GroupBox7"},
    {PS, "StartManSet", Kind::Radio, "壁紙を指定(&M)", 36, 70, 260, 19, 51, "GroupBox7"},
    {PS, "StartGroupBox", Kind::Frame, "指定壁紙の設定", 8, 108, 380, 116, 52, nullptr},
    {PS, "StartBmpEdit", Kind::Edit, "", 18, 130, 282, 21, 52, "StartGroupBox"},
    {PS, "StartBmpBrouse", Kind::Button, "参照(&B)", 306, 129, 74, 24, 52, "StartGroupBox"},
    {PS, "STileRadio", Kind::Radio, "並べる(&T)", 18, 158, 200, 19, 52, "StartGroupBox"},
    {PS, "SCenterRadio", Kind::Radio, "中央に表示する(&C)", 18, 178, 200, 19, 52,
     "StartGroupBox"},
    {PS, "SStretchCheck", Kind::Check, "画面の大きさに合わせる(P&lus! Only)", 38, 198, 300, 19,
     52, "StartGroupBox"},
    // EndPage
    {PE, "GroupBox9", Kind::Frame, "終了時の動作", 8, 6, 380, 94, 61, nullptr},
    {PE, "EndChangeCheck", Kind::Check, "Windows終了時に壁紙を変更しておく(&E)", 18, 24, 340,
     19, 61, "GroupBox9"},
    {PE, "EndAutoSet", Kind::Radio, "壁紙は自動で決定(&U)", 36, 47, 260, 19, 61, "GroupBox9"},
    {PE, "EndManSet", Kind::Radio, "壁紙を指定(&M)", 36, 70, 260, 19, 61, "GroupBox9"},
    {PE, "EndGroupBox", Kind::Frame, "指定壁紙の設定", 8, 108, 380, 116, 52, nullptr},
    {PE, "EndBmpEdit", Kind::Edit, "", 18, 130, 282, 21, 52, "EndGroupBox"},
    {PE, "EndBmpBrouse", Kind::Button, "参照(&B)", 306, 129, 74, 24, 52, "EndGroupBox"},
    {PE, "ETileRadio", Kind::Radio, "並べる(&T)", 18, 158, 200, 19, 52, "EndGroupBox"},
    {PE, "ECenterRadio", Kind::Radio, "中央に表示する(&C)", 18, 178, 200, 19, 52,
     "EndGroupBox"},
    {PE, "EStretchCheck", Kind::Check, "画面の大きさに合わせる(P&lus! Only)", 38, 198, 300, 19,
     52, "EndGroupBox"},
    // OtherPage
    {PO, "GroupBox6", Kind::Frame, "オプション", 8, 2, 380, 118, 0, nullptr},
    {PO, "SplashCheck", Kind::Check, "壁紙変更時にメッセージを表示(&M)", 18, 18, 300, 19, 71,
     "GroupBox6"},
    {PO, "Label9", Kind::Label, "表示位置(&P)", 36, 44, 80, 16, 0, "GroupBox6"},
    {PO, "SplashPosBox", Kind::Combo, "", 118, 40, 110, 200, 71, "GroupBox6"},
    {PO, "Label10", Kind::Label, "ﾀｽｸﾄﾚｲｱｲｺﾝ(&I)", 18, 70, 110, 16, 0, "GroupBox6"},
    {PO, "IconRadio1", Kind::Radio, "ｱｲｺﾝ1", 36, 92, 64, 19, 79, "GroupBox6"},
    {PO, "IconRadio2", Kind::Radio, "ｱｲｺﾝ2", 160, 92, 64, 19, 79, "GroupBox6"},
    {PO, "Icon1", Kind::Icon, "", 102, 84, 32, 32, 0, "GroupBox6"},
    {PO, "Icon2", Kind::Icon, "", 226, 84, 32, 32, 0, "GroupBox6"},
    {PO, "GroupBox8", Kind::Frame, "自動変更の停止オプション", 8, 124, 232, 136, 0, nullptr},
    {PO, "ZoomCheck", Kind::Check, "最大化ウィンドウ(&Z)", 18, 142, 210, 19, 72, "GroupBox8"},
    {PO, "SSCheck", Kind::Check, "スクリーンセーバー(&S)", 18, 163, 210, 19, 74, "GroupBox8"},
    {PO, "AppCheck", Kind::Check, "他のアプリケーション(&O)", 18, 184, 210, 19, 75,
     "GroupBox8"},
    {PO, "AppSetBtn", Kind::Button, "監視するｱﾌﾟﾘｹｰｼｮﾝの登録(&R)", 36, 208, 192, 24, 75,
     "GroupBox8"},
    {PO, "ComGroup", Kind::Frame, "シリアル通信ポート", 248, 124, 140, 136, 73, nullptr},
    {PO, "Com1", Kind::Check, "COM&1", 262, 142, 100, 19, 73, "ComGroup"},
    {PO, "Com2", Kind::Check, "COM&2", 262, 163, 100, 19, 73, "ComGroup"},
    {PO, "Com3", Kind::Check, "COM&3", 262, 184, 100, 19, 73, "ComGroup"},
    {PO, "Com4", Kind::Check, "COM&4", 262, 205, 100, 19, 73, "ComGroup"},
    {PO, "Com5", Kind::Check, "COM&5", 262, 226, 100, 19, 73, "ComGroup"},
    // Below the pages
    {kFormPage, "OKBtn", Kind::Button, "OK", 82, 326, 76, 24, 0, nullptr},
    {kFormPage, "CancelBtn", Kind::Button, "キャンセル", 164, 326, 76, 24, 0, nullptr},
    {kFormPage, "UpdateBtn", Kind::Button, "更新(&A)", 246, 326, 76, 24, 0, nullptr},
    {kFormPage, "HelpBtn", Kind::Button, "ヘルプ(&H)", 328, 326, 76, 24, 0, nullptr},
};

const char* const kPageCaptions[] = {"基本設定１", "基本設定２", "パニック壁紙", "ホットキー",
                                     "起動時の動作", "終了時の動作", "その他"};
const char* const kSplashPositions[] = {"中央", "左上", "右上", "左下", "右下"};

constexpr int kClientWidth = 412, kClientHeight = 353;
constexpr int kTabHeight = 321;
constexpr int kFirstId = 1100;
constexpr int kUpDownOffset = 500;
constexpr int kUpdateId = 1001;
constexpr int kTabId = 1002;

int IdOf(size_t index) {
    const char* name = kControls[index].name;
    if (!std::strcmp(name, "OKBtn")) return IDOK;
    if (!std::strcmp(name, "CancelBtn")) return IDCANCEL;
    if (!std::strcmp(name, "UpdateBtn")) return kUpdateId;
    if (!std::strcmp(name, "HelpBtn")) return IDHELP;
    return kFirstId + static_cast<int>(index);
}

const ControlDef* FindDef(const std::string& name) {
    for (const ControlDef& def : kControls)
        if (name == def.name) return &def;
    return nullptr;
}

// An empty dialog template: the controls are made in code, in pixels.
struct alignas(4) EmptyTemplate {
    DLGTEMPLATE dialog;
    WORD menu, window_class, title[32];
};

EmptyTemplate MakeTemplate(DWORD style, DWORD ex_style, const wchar_t* title) {
    EmptyTemplate t{};
    t.dialog.style = style;
    t.dialog.dwExtendedStyle = ex_style;
    t.dialog.cx = 100;
    t.dialog.cy = 100;
    for (size_t i = 0; title[i] && i + 1 < sizeof t.title / sizeof t.title[0]; ++i)
        t.title[i] = title[i];
    return t;
}

int WindowDpi(HWND hwnd) {
    using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
    static const auto get_dpi = reinterpret_cast<GetDpiForWindowFn>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    if (get_dpi) {
        const UINT dpi = get_dpi(hwnd);
        if (dpi) return static_cast<int>(dpi);
    }
    const WindowDc dc = GetWindowDc(nullptr);
    const int dpi = dc ? GetDeviceCaps(dc.Get(), LOGPIXELSY) : 96;
    return dpi > 0 ? dpi : 96;
}

std::wstring WindowText(HWND hwnd) {
    const int length = GetWindowTextLengthW(hwnd);
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(hwnd, &text[0], length + 1)));
    return text;
}

}  // namespace

// ---- hotkey values ----

uint16_t ShortCutFromHotKeyValue(WORD value, bool& extended) {
    const unsigned flags = HIBYTE(value);
    extended = (flags & HOTKEYF_EXT) != 0;
    uint16_t shortcut = LOBYTE(value);
    if (!shortcut) return 0;
    if (flags & HOTKEYF_SHIFT) shortcut |= 0x2000;
    if (flags & HOTKEYF_CONTROL) shortcut |= 0x4000;
    if (flags & HOTKEYF_ALT) shortcut |= 0x8000;
    return shortcut;
}

WORD HotKeyValueFromShortCut(uint16_t shortcut, bool extended) {
    const unsigned key = shortcut & 0xFF;
    if (!key) return 0;
    unsigned flags = 0;
    if (shortcut & 0x2000) flags |= HOTKEYF_SHIFT;
    if (shortcut & 0x4000) flags |= HOTKEYF_CONTROL;
    if (shortcut & 0x8000) flags |= HOTKEYF_ALT;
    if (extended) flags |= HOTKEYF_EXT;
    return MAKEWORD(key, flags);
}

// ---- TSettingForm ----

namespace {

// The dialog whose keys the message filter looks at; one is shown at a time.
TSettingForm* filtered_form = nullptr;
HookHandle key_filter;

}  // namespace

TSettingForm::TSettingForm(SettingsHolder& holder, Registry& registry,
                           const SystemFolders& folders, Callbacks callbacks)
    : holder_(holder), registry_(registry), folders_(folders),
      callbacks_(std::move(callbacks)) {
    if (!callbacks_.browseFolder) callbacks_.browseFolder = &BrowseForFolder;
    if (!callbacks_.openPicture) callbacks_.openPicture = &OpenPictureFile;
}

TSettingForm::~TSettingForm() {
    if (Handle()) {
        if (modal_) EndDialog(Handle(), IDCANCEL);
        else Dialog::Destroy();
    }
    Teardown();
}

void TSettingForm::LoadAtStart(bool appCheckAvailable) {
    try {
        CreateSettings(holder_, registry_, folders_, appCheckAvailable);
    } catch (const std::exception& e) {
        HandleException(e);
    }
}

// The common controls load with the first window that needs them, not with the program.
void TSettingForm::RegisterControlClasses() {
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_TAB_CLASSES | ICC_BAR_CLASSES | ICC_UPDOWN_CLASS |
                                             ICC_HOTKEY_CLASS | ICC_STANDARD_CLASSES};
    cc::InitCommonControlsEx(&icc);
}

void TSettingForm::ShowModalOrActivate(HWND owner) {
    if (Handle()) {
        if (IsIconic(Handle())) ShowWindow(Handle(), SW_RESTORE);
        ShowWindow(Handle(), SW_SHOW);
        SetForegroundWindow(Handle());
        return;
    }
    static const EmptyTemplate tpl =
        MakeTemplate(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_3DLOOK,
                     WS_EX_CONTEXTHELP | WS_EX_CONTROLPARENT, L"ZADAzirodoの設定");
    RegisterControlClasses();
    modal_ = true;
    ShowModal(GetModuleHandleW(nullptr), &tpl.dialog, owner);
    modal_ = false;
}

bool TSettingForm::ShowModeless(HWND owner) {
    if (Handle()) return true;
    static const EmptyTemplate tpl =
        MakeTemplate(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_3DLOOK,
                     WS_EX_CONTEXTHELP | WS_EX_CONTROLPARENT, L"ZADAzirodoの設定");
    RegisterControlClasses();
    modal_ = false;
    if (!CreateModeless(GetModuleHandleW(nullptr), &tpl.dialog, owner)) return false;
    ShowWindow(Handle(), SW_SHOW);
    return true;
}

bool TSettingForm::Visible() const { return Handle() && IsWindowVisible(Handle()); }

void TSettingForm::CancelModal() {
    if (Handle()) Close(IDCANCEL);
}

HWND TSettingForm::Control(const std::string& name) const {
    const auto found = windows_.find(name);
    return found == windows_.end() ? nullptr : found->second;
}

int TSettingForm::HelpContextOf(const std::string& name) {
    for (const ControlDef* def = FindDef(name); def; def = def->container ? FindDef(def->container)
                                                                         : nullptr) {
        if (def->help) return def->help;
    }
    return 0;
}

int TSettingForm::Scale(int pixels) const { return MulDiv(pixels, dpi_, 96); }

void TSettingForm::Close(INT_PTR result) {
    if (!Handle()) return;
    closing_ = true;
    if (modal_) {
        EndDialog(Handle(), result);
    } else {
        Dialog::Destroy();
    }
}

INT_PTR TSettingForm::HandleMessage(UINT msg, WPARAM wparam, LPARAM lparam) {
    INT_PTR result = 0;
    switch (msg) {
    case WM_INITDIALOG:
        InitDialog();
        return FALSE;  // InitDialog set the focus
    case WM_DESTROY:
        Teardown();
        return FALSE;
    case WM_WINDOWPOSCHANGING: {
        // The dialog keeps the size it had when it was made.
        auto* pos = reinterpret_cast<WINDOWPOS*>(lparam);
        if (fixed_width_ && !(pos->flags & SWP_NOSIZE)) {
            pos->cx = fixed_width_;
            pos->cy = fixed_height_;
        }
        return FALSE;
    }
    case WM_SYSCOMMAND:
        if ((wparam & 0xFFF0) == SC_CLOSE) {
            CancelBtnClick();
            return TRUE;
        }
        return FALSE;
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lparam);
        if (header->hwndFrom == tab_ && header->code == TCN_SELCHANGE) {
            const int index = static_cast<int>(SendMessageW(tab_, TCM_GETCURSEL, 0, 0));
            holder_.PageControl1.SetItemIndex(index);
            ShowPage(holder_.PageControl1.ItemIndex());
            return TRUE;
        }
        break;
    }
    default:
        break;
    }
    if (ControlMessage(msg, wparam, lparam, result)) {
        SetWindowLongPtrW(Handle(), DWLP_MSGRESULT, result);
        return TRUE;
    }
    return Dialog::HandleMessage(msg, wparam, lparam);
}

INT_PTR CALLBACK TSettingForm::PageProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    if (msg == WM_INITDIALOG) {
        SetWindowLongPtrW(hwnd, DWLP_USER, lparam);
        return FALSE;
    }
    auto* self = reinterpret_cast<TSettingForm*>(GetWindowLongPtrW(hwnd, DWLP_USER));
    if (!self) return FALSE;
    try {
        INT_PTR result = 0;
        if (self->ControlMessage(msg, wparam, lparam, result)) {
            SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, result);
            return TRUE;
        }
    } catch (const std::exception& e) {
        HandleException(e);
        return TRUE;
    }
    return FALSE;
}

bool TSettingForm::ControlMessage(UINT msg, WPARAM wparam, LPARAM lparam, INT_PTR& result) {
    switch (msg) {
    case WM_COMMAND:
        OnCommand(LOWORD(wparam), HIWORD(wparam), reinterpret_cast<HWND>(lparam));
        return true;
    case WM_HSCROLL: {
        const HWND bar = reinterpret_cast<HWND>(lparam);
        if (bar && bar == Control("TimeBar") && !syncing_) {
            holder_.TimeBar.SetPosition(static_cast<int>(SendMessageW(bar, TBM_GETPOS, 0, 0)));
            return true;
        }
        return false;
    }
    case WM_HELP:
        OnHelp(*reinterpret_cast<const HELPINFO*>(lparam));
        result = TRUE;
        return true;
    default:
        return false;
    }
}

// ---- building the window ----

void TSettingForm::InitDialog() {
    const HWND dlg = Handle();
    closing_ = false;
    dpi_ = WindowDpi(dlg);

    // Size and place: client 412 x 353 at 96 DPI, centred on the work area.
    RECT rc{0, 0, Scale(kClientWidth), Scale(kClientHeight)};
    AdjustWindowRectEx(&rc, static_cast<DWORD>(GetWindowLongPtrW(dlg, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrW(dlg, GWL_EXSTYLE)));
    const int width = rc.right - rc.left, height = rc.bottom - rc.top;
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    SetWindowPos(dlg, nullptr, work.left + (work.right - work.left - width) / 2,
                 work.top + (work.bottom - work.top - height) / 2, width, height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    fixed_width_ = width;
    fixed_height_ = height;

    font_.Reset(CreateFontW(-Scale(12), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                            SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                            DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"MS UI Gothic"));
    SendMessageW(dlg, WM_SETFONT, reinterpret_cast<WPARAM>(font_.Get()), FALSE);

    CreateControls();
    listener_ = holder_.Subscribe(
        [this](ControlState& control, ChangeKind kind) { Mirror(control, kind); });
    SyncAll();
    SendMessageW(dlg, DM_SETDEFID, IDOK, 0);
    const HWND first = GetNextDlgTabItem(pages_[static_cast<size_t>(
                                             holder_.PageControl1.ItemIndex())],
                                         nullptr, FALSE);
    if (first) SetFocus(first);

    // The dialog loops pass every key through IsDialogMessage, which asks the message filter
    // first: the page keys are taken there, before the focused control sees them.
    filtered_form = this;
    if (!key_filter)
        key_filter.Reset(
            SetWindowsHookExW(WH_MSGFILTER, &KeyFilter, nullptr, GetCurrentThreadId()));
    // A second start allowed this process the foreground.
    if (modal_) SetForegroundWindow(dlg);
}

LRESULT CALLBACK TSettingForm::KeyFilter(int code, WPARAM wparam, LPARAM lparam) {
    if (code == MSGF_DIALOGBOX && filtered_form) {
        try {
            if (filtered_form->PageKey(*reinterpret_cast<const MSG*>(lparam))) return TRUE;
        } catch (const std::exception& e) {
            HandleException(e);
            return TRUE;
        }
    }
    return CallNextHookEx(key_filter.Get(), code, wparam, lparam);
}

bool TSettingForm::PageKey(const MSG& msg) {
    const HWND dlg = Handle();
    if (msg.message != WM_KEYDOWN || !dlg || pages_.empty()) return false;
    if (msg.hwnd != dlg && !IsChild(dlg, msg.hwnd)) return false;
    const auto down = [](int key) { return (GetKeyState(key) & 0x8000) != 0; };
    if (!down(VK_CONTROL) || down(VK_MENU)) return false;
    switch (msg.wParam) {
    case VK_TAB: TurnPage(down(VK_SHIFT) ? -1 : 1); return true;
    case VK_NEXT: TurnPage(1); return true;
    case VK_PRIOR: TurnPage(-1); return true;
    default: return false;
    }
}

void TSettingForm::TurnPage(int step) {
    const int count = static_cast<int>(pages_.size());
    const int from = holder_.PageControl1.ItemIndex();
    const HWND focus = GetFocus();
    const bool in_page = focus && from >= 0 && from < count &&
                         IsChild(pages_[static_cast<size_t>(from)], focus);
    const int to = ((from + step) % count + count) % count;
    holder_.PageControl1.SetItemIndex(to);
    ShowPage(holder_.PageControl1.ItemIndex());
    // The focus leaves a page that is hidden now for the first control of the new one.
    if (in_page) {
        const HWND first = GetNextDlgTabItem(pages_[static_cast<size_t>(to)], nullptr, FALSE);
        SendMessageW(Handle(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(first ? first : tab_),
                     TRUE);
    }
}

void TSettingForm::CreateControls() {
    const HWND dlg = Handle();
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    HFONT font = font_ ? font_.Get() : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    auto set_font = [font](HWND hwnd) {
        SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    };

    tab_ = CreateWindowExW(0, WC_TABCONTROLW, L"",
                           WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS | TCS_MULTILINE,
                           0, 0, Scale(kClientWidth), Scale(kTabHeight), dlg,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(kTabId)), instance,
                           nullptr);
    set_font(tab_);
    windows_["PageControl1"] = tab_;
    names_[tab_] = "PageControl1";
    for (int i = 0; i < 7; ++i) {
        std::wstring caption = Widen(kPageCaptions[i]);
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = &caption[0];
        SendMessageW(tab_, TCM_INSERTITEMW, static_cast<WPARAM>(i),
                     reinterpret_cast<LPARAM>(&item));
    }
    RECT display{0, 0, Scale(kClientWidth), Scale(kTabHeight)};
    SendMessageW(tab_, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&display));

    static const EmptyTemplate page_tpl =
        MakeTemplate(WS_CHILD | DS_CONTROL | DS_3DLOOK, WS_EX_CONTROLPARENT, L"");
    static const char* const kPageNames[] = {"BasePage",  "BasePage2", "PanicPage", "HotkeyPage",
                                             "StartPage", "EndPage",   "OtherPage"};
    pages_.clear();
    for (int i = 0; i < 7; ++i) {
        const HWND page = CreateDialogIndirectParamW(instance, &page_tpl.dialog, dlg, &PageProc,
                                                     reinterpret_cast<LPARAM>(this));
        SetWindowPos(page, HWND_TOP, display.left, display.top, display.right - display.left,
                     display.bottom - display.top, SWP_NOACTIVATE);
        set_font(page);
        pages_.push_back(page);
        windows_[kPageNames[i]] = page;
        names_[page] = kPageNames[i];
    }

    const int icon_size = Scale(32);
    Kind previous = Kind::Frame;
    for (size_t i = 0; i < sizeof kControls / sizeof kControls[0]; ++i) {
        const ControlDef& def = kControls[i];
        const HWND parent = def.page == kFormPage ? dlg : pages_[static_cast<size_t>(def.page)];
        const wchar_t* cls = L"BUTTON";
        DWORD style = WS_CHILD | WS_VISIBLE;
        DWORD ex_style = 0;
        switch (def.kind) {
        case Kind::Frame: style |= BS_GROUPBOX; break;
        case Kind::Label: cls = L"STATIC"; style |= SS_LEFT; break;
        case Kind::Check: style |= BS_AUTOCHECKBOX | WS_TABSTOP; break;
        case Kind::Radio: style |= BS_AUTORADIOBUTTON; break;
        case Kind::Button:
            style |= WS_TABSTOP | (IdOf(i) == IDOK ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
            break;
        case Kind::Edit:
            cls = L"EDIT";
            style |= WS_TABSTOP | ES_AUTOHSCROLL;
            ex_style = WS_EX_CLIENTEDGE;
            break;
        case Kind::Spin:
            cls = L"EDIT";
            style |= WS_TABSTOP | ES_AUTOHSCROLL | ES_NUMBER;
            ex_style = WS_EX_CLIENTEDGE;
            break;
        case Kind::Track:
            cls = TRACKBAR_CLASSW;
            style |= WS_TABSTOP | TBS_HORZ | TBS_AUTOTICKS | TBS_BOTTOM;
            break;
        case Kind::List:
            cls = L"LISTBOX";
            style |= WS_TABSTOP | WS_VSCROLL | WS_HSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT;
            ex_style = WS_EX_CLIENTEDGE;
            break;
        case Kind::Combo:
            cls = L"COMBOBOX";
            style |= WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;
            break;
        case Kind::HotKey:
            cls = HOTKEY_CLASSW;
            style |= WS_TABSTOP;
            ex_style = WS_EX_CLIENTEDGE;
            break;
        case Kind::Icon: cls = L"STATIC"; style |= SS_ICON | SS_CENTERIMAGE; break;
        }
        // Radio buttons in a row form one group; everything else starts its own.
        if (def.kind != Kind::Radio) style |= WS_GROUP;
        else if (previous != Kind::Radio) style |= WS_GROUP | WS_TABSTOP;
        previous = def.kind;

        const int id = IdOf(i);
        const HWND hwnd = CreateWindowExW(
            ex_style, cls, Widen(def.caption).c_str(), style, Scale(def.x), Scale(def.y),
            def.kind == Kind::Icon ? icon_size : Scale(def.w),
            def.kind == Kind::Icon ? icon_size : Scale(def.h), parent,
            reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
        set_font(hwnd);
        windows_[def.name] = hwnd;
        names_[hwnd] = def.name;

        if (def.kind == Kind::Spin) {
            const SpinEditState& spin = def.name == std::string("TimeEdit") ? holder_.TimeEdit
                                                                            : holder_.Border;
            const HWND updown = CreateWindowExW(
                0, UPDOWN_CLASSW, L"",
                WS_CHILD | WS_VISIBLE | UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT |
                    UDS_ARROWKEYS | UDS_NOTHOUSANDS,
                0, 0, 0, 0, parent,
                reinterpret_cast<HMENU>(static_cast<INT_PTR>(id + kUpDownOffset)), instance,
                nullptr);
            SendMessageW(updown, UDM_SETRANGE32, static_cast<WPARAM>(spin.MinValue()),
                         spin.MaxValue());
            windows_[std::string(def.name) + ".UpDown"] = updown;
            names_[updown] = def.name;
        } else if (def.kind == Kind::Track) {
            SendMessageW(hwnd, TBM_SETRANGEMIN, FALSE, holder_.TimeBar.Min());
            SendMessageW(hwnd, TBM_SETRANGEMAX, FALSE, holder_.TimeBar.Max());
            SendMessageW(hwnd, TBM_SETPAGESIZE, 0, 5);
            SendMessageW(hwnd, TBM_SETTICFREQ, 10, 0);
        } else if (def.kind == Kind::HotKey) {
            // Refused: a key without modifier and a key with Shift alone; no default modifier.
            SendMessageW(hwnd, HKM_SETRULES, HKCOMB_NONE | HKCOMB_S, MAKELPARAM(0, 0));
            cc::SetWindowSubclass(hwnd, &HotKeyProc, 1, reinterpret_cast<DWORD_PTR>(this));
        } else if (def.kind == Kind::Combo) {
            for (const char* item : kSplashPositions)
                SendMessageW(hwnd, CB_ADDSTRING, 0,
                             reinterpret_cast<LPARAM>(Widen(item).c_str()));
        } else if (def.kind == Kind::Icon) {
#ifdef IDI_NORMAL
            const int slot = def.name == std::string("Icon1") ? 0 : 1;
            const int resource = slot == 0 ? IDI_NORMAL : IDI_OLD;
            icons_[slot].Reset(static_cast<HICON>(LoadImageW(
                instance, MAKEINTRESOURCEW(resource), IMAGE_ICON, icon_size, icon_size, 0)));
            if (icons_[slot])
                SendMessageW(hwnd, STM_SETICON, reinterpret_cast<WPARAM>(icons_[slot].Get()), 0);
#endif
        }
        if (def.kind == Kind::List) folder_list_ = std::make_unique<TSclListBox>(hwnd);
    }
    // Tab order is z-order: the page shown (pages lie above the tabs), the four buttons, then
    // the tabs last, so Tab goes round from the tabs into the page.
    SetWindowPos(tab_, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ShowPage(holder_.PageControl1.ItemIndex());
}

void TSettingForm::Teardown() {
    if (filtered_form == this) {
        filtered_form = nullptr;
        key_filter.Reset();
    }
    if (listener_) holder_.Unsubscribe(listener_);
    listener_ = 0;
    for (const auto& entry : windows_) {
        const ControlDef* def = FindDef(entry.first);
        if (def && def->kind == Kind::HotKey) cc::RemoveWindowSubclass(entry.second, &HotKeyProc, 1);
    }
    folder_list_.reset();
    windows_.clear();
    names_.clear();
    pages_.clear();
    tab_ = nullptr;
    fixed_width_ = fixed_height_ = 0;
    for (IconHandle& icon : icons_) icon.Reset();
    font_.Reset();
}

void TSettingForm::ShowPage(int index) {
    if (!tab_) return;
    if (SendMessageW(tab_, TCM_GETCURSEL, 0, 0) != index)
        SendMessageW(tab_, TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
    for (size_t i = 0; i < pages_.size(); ++i)
        ShowWindow(pages_[i], static_cast<int>(i) == index ? SW_SHOW : SW_HIDE);
}

// ---- holder -> controls ----

void TSettingForm::SyncAll() {
    for (ControlState* control : holder_.Controls()) {
        for (ChangeKind kind : {ChangeKind::Checked, ChangeKind::Position, ChangeKind::Text,
                                ChangeKind::Items, ChangeKind::ItemIndex, ChangeKind::HotKey})
            Mirror(*control, kind);
        MirrorEnabled(*control);
    }
}

void TSettingForm::MirrorEnabled(const ControlState& control) {
    const std::string& name = control.Name();
    if (name == "PageControl1") return;
    // A disabled frame makes what it holds unusable, whatever their own state.
    const ControlDef* def = FindDef(name);
    bool enabled = control.Enabled();
    if (def && def->container) {
        if (const ControlState* frame = holder_.Find(def->container))
            enabled = enabled && frame->Enabled();
    }
    if (const HWND hwnd = Control(name)) EnableWindow(hwnd, enabled);
    if (const HWND updown = Control(name + ".UpDown")) EnableWindow(updown, enabled);
    if (name == "ArrayGroup" || name == "StartGroupBox" || name == "EndGroupBox") {
        for (const ControlDef& inner : kControls) {
            if (!inner.container || name != inner.container) continue;
            if (const ControlState* state = holder_.Find(inner.name)) MirrorEnabled(*state);
            else if (const HWND hwnd = Control(inner.name)) EnableWindow(hwnd, control.Enabled());
        }
    }
}

void TSettingForm::Mirror(ControlState& control, ChangeKind kind) {
    if (!Handle()) return;
    const std::string& name = control.Name();
    ++syncing_;
    struct Guard {
        int& n;
        ~Guard() { --n; }
    } guard{syncing_};
    if (kind == ChangeKind::Enabled) {
        MirrorEnabled(control);
        return;
    }
    if (name == "PageControl1") {
        if (kind == ChangeKind::ItemIndex) ShowPage(holder_.PageControl1.ItemIndex());
        return;
    }
    if (name == "ArrayGroup") {
        if (kind != ChangeKind::ItemIndex) return;
        for (int i = 0; i < 4; ++i) {
            if (const HWND radio = Control("ArrayGroup" + std::to_string(i)))
                SendMessageW(radio, BM_SETCHECK,
                             holder_.ArrayGroup.ItemIndex() == i ? BST_CHECKED : BST_UNCHECKED,
                             0);
        }
        return;
    }
    const HWND hwnd = Control(name);
    if (!hwnd) return;
    switch (kind) {
    case ChangeKind::Checked:
        if (auto* button = dynamic_cast<CheckBoxState*>(&control))
            SendMessageW(hwnd, BM_SETCHECK, button->Checked() ? BST_CHECKED : BST_UNCHECKED, 0);
        break;
    case ChangeKind::Position:
        if (auto* bar = dynamic_cast<TrackBarState*>(&control))
            SendMessageW(hwnd, TBM_SETPOS, TRUE, bar->Position());
        break;
    case ChangeKind::Text:
        if (auto* edit = dynamic_cast<EditState*>(&control)) {
            const std::wstring text = Widen(edit->Text());
            if (WindowText(hwnd) != text) SetWindowTextW(hwnd, text.c_str());
        }
        break;
    case ChangeKind::Items:
        if (auto* list = dynamic_cast<ListBoxState*>(&control)) {
            SendMessageW(hwnd, LB_RESETCONTENT, 0, 0);
            for (const std::string& item : list->Items())
                SendMessageW(hwnd, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Widen(item).c_str()));
            SendMessageW(hwnd, LB_SETCURSEL, static_cast<WPARAM>(list->ItemIndex()), 0);
        }
        break;
    case ChangeKind::ItemIndex:
        if (auto* list = dynamic_cast<ListBoxState*>(&control)) {
            SendMessageW(hwnd, LB_SETCURSEL, static_cast<WPARAM>(list->ItemIndex()), 0);
        } else if (auto* items = dynamic_cast<ItemIndexState*>(&control)) {
            SendMessageW(hwnd, CB_SETCURSEL, static_cast<WPARAM>(items->ItemIndex()), 0);
        }
        break;
    case ChangeKind::HotKey:
        if (auto* key = dynamic_cast<HotKeyState*>(&control)) {
            const WORD value = HotKeyValueFromShortCut(key->HotKey(), key->Extended());
            if (LOWORD(SendMessageW(hwnd, HKM_GETHOTKEY, 0, 0)) != value)
                SendMessageW(hwnd, HKM_SETHOTKEY, value, 0);
        }
        break;
    case ChangeKind::Enabled:
        break;
    }
}

// ---- controls -> holder ----

void TSettingForm::OnCommand(int id, int code, HWND hwnd) {
    if (id == IDOK) return OKBtnClick();
    if (id == IDCANCEL) return CancelBtnClick();
    if (id == kUpdateId) return UpdateBtnClick();
    if (id == IDHELP) {
        if (callbacks_.showHelpContents) callbacks_.showHelpContents();
        return;
    }
    if (syncing_ || !hwnd) return;
    const auto found = names_.find(hwnd);
    if (found == names_.end()) return;
    const std::string name = found->second;
    const ControlDef* def = FindDef(name);
    if (!def) return;

    switch (def->kind) {
    case Kind::Check:
    case Kind::Radio:
        if (code != BN_CLICKED) return;
        {
            const bool checked = SendMessageW(hwnd, BM_GETCHECK, 0, 0) == BST_CHECKED;
            if (def->container && std::string(def->container) == "ArrayGroup") {
                if (checked) holder_.ArrayGroup.SetItemIndex(name.back() - '0');
            } else if (auto* button = dynamic_cast<CheckBoxState*>(holder_.Find(name))) {
                button->SetChecked(checked);
            }
        }
        return;
    case Kind::Edit:
    case Kind::Spin:
        if (code == EN_CHANGE) {
            if (auto* edit = dynamic_cast<EditState*>(holder_.Find(name)))
                edit->SetText(Narrow(WindowText(hwnd)));
        } else if (code == EN_KILLFOCUS && !closing_) {
            if (name == "TimeEdit") holder_.TimeEditExit();
            else if (name == "Border") holder_.Border.Exit();
        }
        return;
    case Kind::List:
        if (code == LBN_SELCHANGE)
            holder_.FolderListBox.SetItemIndex(
                static_cast<int>(SendMessageW(hwnd, LB_GETCURSEL, 0, 0)));
        return;
    case Kind::Combo:
        if (code == CBN_SELCHANGE)
            holder_.SplashPosBox.SetItemIndex(
                static_cast<int>(SendMessageW(hwnd, CB_GETCURSEL, 0, 0)));
        return;
    case Kind::HotKey:
        if (code == EN_CHANGE) ReadHotKey(hwnd);
        return;
    case Kind::Button:
        if (code != BN_CLICKED) return;
        if (name == "AddBtn") AddBtnClick();
        else if (name == "DeleteBtn") DeleteBtnClick();
        else if (name == "TempBrowseBtn") TempBrowseBtnClick();
        else if (name == "PanicBrouse" || name == "StartBmpBrouse" || name == "EndBmpBrouse")
            PanicBrouseClick(name);
        else if (name == "AppSetBtn" && callbacks_.showProcCheck) callbacks_.showProcCheck();
        return;
    default:
        return;
    }
}

void TSettingForm::ReadHotKey(HWND hwnd) {
    const auto found = names_.find(hwnd);
    if (found == names_.end()) return;
    auto* key = dynamic_cast<HotKeyState*>(holder_.Find(found->second));
    if (!key) return;
    bool extended = false;
    const uint16_t shortcut =
        ShortCutFromHotKeyValue(LOWORD(SendMessageW(hwnd, HKM_GETHOTKEY, 0, 0)), extended);
    key->SetHotKey(shortcut, extended);
}

void TSettingForm::OnHotKeyExit(HWND hwnd) {
    ReadHotKey(hwnd);
    holder_.PanicKeyExit();
}

LRESULT CALLBACK TSettingForm::HotKeyProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam,
                                          UINT_PTR, DWORD_PTR data) {
    if (msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN || msg == WM_CHAR || msg == WM_SYSCHAR) {
        // The control's rules turn a refused combination into a bare key, which a global
        // hotkey would take from every program: such a key is not taken at all.
        const WORD before = LOWORD(SendMessageW(hwnd, HKM_GETHOTKEY, 0, 0));
        const LRESULT result = cc::DefSubclassProc(hwnd, msg, wparam, lparam);
        bool extended = false;
        const uint16_t now =
            ShortCutFromHotKeyValue(LOWORD(SendMessageW(hwnd, HKM_GETHOTKEY, 0, 0)), extended);
        if (now && !IsGlobalShortCut(now)) {
            SendMessageW(hwnd, HKM_SETHOTKEY, before, 0);
            try {
                reinterpret_cast<TSettingForm*>(data)->ReadHotKey(hwnd);
            } catch (const std::exception& e) {
                HandleException(e);
            }
        }
        return result;
    }
    if (msg == WM_KILLFOCUS) {
        const LRESULT result = cc::DefSubclassProc(hwnd, msg, wparam, lparam);
        try {
            auto* self = reinterpret_cast<TSettingForm*>(data);
            if (!self->syncing_ && !self->closing_) self->OnHotKeyExit(hwnd);
        } catch (const std::exception& e) {
            HandleException(e);
        }
        return result;
    }
    return cc::DefSubclassProc(hwnd, msg, wparam, lparam);
}

void TSettingForm::OnHelp(const HELPINFO& info) {
    if (info.iContextType != HELPINFO_WINDOW) return;
    HWND target = static_cast<HWND>(info.hItemHandle);
    // A click on a label or a frame lands on the page: take the smallest control there.
    if (std::find(pages_.begin(), pages_.end(), target) != pages_.end()) {
        const HWND page = target;
        long long best_area = -1;
        for (HWND child = GetWindow(page, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            RECT rc{};
            GetWindowRect(child, &rc);
            if (!IsWindowVisible(child) || !PtInRect(&rc, info.MousePos)) continue;
            const long long area =
                static_cast<long long>(rc.right - rc.left) * (rc.bottom - rc.top);
            if (best_area < 0 || area < best_area) {
                best_area = area;
                target = child;
            }
        }
    }
    const auto found = names_.find(target);
    if (found == names_.end()) return;
    const int context = HelpContextOf(found->second);
    if (!context || !callbacks_.showContext) return;
    RECT rc{};
    GetWindowRect(target, &rc);
    callbacks_.showContext(context, POINT{rc.left, rc.top});
}

// ---- the buttons ----

void TSettingForm::AddBtnClick() {
    std::string path;
    if (!callbacks_.browseFolder(Handle(), "追加するフォルダの選択", path)) return;
    holder_.AddFolder(path);
}

void TSettingForm::DeleteBtnClick() { holder_.DeleteSelectedFolder(); }

void TSettingForm::TempBrowseBtnClick() {
    std::string path;
    if (!callbacks_.browseFolder(Handle(), "テンポラリフォルダの選択", path)) return;
    holder_.TempFolderEdit.SetText(path);
    holder_.MarkModified();
}

void TSettingForm::PanicBrouseClick(const std::string& sender) {
    const char* title = "ﾊﾟﾆｯｸ壁紙の選択";
    EditState* edit = &holder_.PanicFileEdit;
    if (sender == "StartBmpBrouse") {
        title = "起動時の壁紙の選択";
        edit = &holder_.StartBmpEdit;
    } else if (sender == "EndBmpBrouse") {
        title = "Windows終了時の壁紙の選択";
        edit = &holder_.EndBmpEdit;
    }
    std::string path = last_picture_;
    if (!callbacks_.openPicture(Handle(), title, path)) return;
    last_picture_ = path;
    edit->SetText(path);
}

// Enter clicks OK without moving the focus: the control being left ends its edit first.
void TSettingForm::CommitFocused() {
    const HWND focus = GetFocus();
    if (!focus) return;
    if (focus == Control("TimeEdit")) holder_.TimeEditExit();
    else if (focus == Control("Border")) holder_.Border.Exit();
    else if (focus == Control("PanicKey") || focus == Control("ForceKey") ||
             focus == Control("SuspendKey"))
        OnHotKeyExit(focus);
}

void TSettingForm::UpdateBtnClick() {
    CommitFocused();
    try {
        UpdateSettings(holder_, registry_, folders_, callbacks_.applySettings);
    } catch (const std::exception& e) {
        HandleException(e);
    }
}

void TSettingForm::OKBtnClick() {
    CommitFocused();
    try {
        if (!ConfirmSettings(holder_, registry_, folders_, callbacks_.applySettings)) return;
    } catch (const EInvalidSetting& e) {
        HandleException(e);
        return;  // stays open on the setting's page
    } catch (const std::exception& e) {
        HandleException(e);
    }
    Close(IDOK);
}

void TSettingForm::CancelBtnClick() {
    try {
        CancelSettings(holder_, registry_, folders_);
    } catch (const std::exception& e) {
        HandleException(e);
    }
    Close(IDCANCEL);
}

// ---- the pickers ----

namespace {

// The open dialog's preview pane: the picture scaled into the box, and a line of text.
constexpr int kStc32 = 0x045f;
constexpr int kPreviewBox = 2001;
constexpr int kPreviewText = 2002;

struct Preview {
    GdiBitmap bitmap;
    int width = 0, height = 0;
};

bool EndsWithNoCase(const std::wstring& text, const wchar_t* suffix) {
    const size_t n = wcslen(suffix);
    return text.size() >= n && _wcsicmp(text.c_str() + text.size() - n, suffix) == 0;
}

void LoadPreview(HWND hook, Preview& preview, const std::wstring& path) {
    preview.bitmap.Reset(nullptr);
    preview.width = preview.height = 0;
    std::wstring text;
    if (EndsWithNoCase(path, L".bmp") || EndsWithNoCase(path, L".dib")) {
        preview.bitmap.Reset(static_cast<HBITMAP>(LoadImageW(
            nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION)));
        BITMAP info{};
        if (preview.bitmap.Get() && GetObjectW(preview.bitmap.Get(), sizeof info, &info)) {
            preview.width = info.bmWidth;
            preview.height = info.bmHeight < 0 ? -info.bmHeight : info.bmHeight;
            text = std::to_wstring(preview.width) + L" x " + std::to_wstring(preview.height) +
                   L" ビットマップ";
        }
    } else if (EndsWithNoCase(path, L".jpg") || EndsWithNoCase(path, L".jpeg")) {
        WIN32_FILE_ATTRIBUTE_DATA data{};
        if (GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) {
            const unsigned long long size =
                (static_cast<unsigned long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
            text = L"JPEGｲﾒｰｼﾞ " + std::to_wstring((size + 1023) / 1024) + L" KB";
        }
    }
    SetDlgItemTextW(hook, kPreviewText, text.c_str());
    InvalidateRect(GetDlgItem(hook, kPreviewBox), nullptr, TRUE);
}

void DrawPreview(const DRAWITEMSTRUCT& item, const Preview& preview) {
    const RECT box = item.rcItem;
    FillRect(item.hDC, &box, GetSysColorBrush(COLOR_BTNFACE));
    FrameRect(item.hDC, &box, GetSysColorBrush(COLOR_BTNSHADOW));
    if (!preview.bitmap.Get() || preview.width <= 0 || preview.height <= 0) return;
    const int room_w = box.right - box.left - 4, room_h = box.bottom - box.top - 4;
    int w = preview.width, h = preview.height;
    if (w > room_w || h > room_h) {
        if (static_cast<long long>(w) * room_h > static_cast<long long>(h) * room_w) {
            h = std::max(1, MulDiv(h, room_w, w));
            w = room_w;
        } else {
            w = std::max(1, MulDiv(w, room_h, h));
            h = room_h;
        }
    }
    const MemoryDc source(CreateCompatibleDC(item.hDC));
    const HGDIOBJ old = SelectObject(source.Get(), preview.bitmap.Get());
    SetStretchBltMode(item.hDC, HALFTONE);
    SetBrushOrgEx(item.hDC, 0, 0, nullptr);
    StretchBlt(item.hDC, box.left + (box.right - box.left - w) / 2,
               box.top + (box.bottom - box.top - h) / 2, w, h, source.Get(), 0, 0, preview.width,
               preview.height, SRCCOPY);
    SelectObject(source.Get(), old);
}

UINT_PTR CALLBACK PreviewHook(HWND hook, UINT msg, WPARAM, LPARAM lparam) {
    auto* preview = reinterpret_cast<Preview*>(GetWindowLongPtrW(hook, DWLP_USER));
    switch (msg) {
    case WM_INITDIALOG:
        SetWindowLongPtrW(hook, DWLP_USER, reinterpret_cast<const OPENFILENAMEW*>(lparam)->lCustData);
        return TRUE;
    case WM_NOTIFY: {
        const auto* note = reinterpret_cast<const OFNOTIFYW*>(lparam);
        if (preview && note->hdr.code == CDN_INITDONE && note->lpOFN->lpstrFile[0]) {
            LoadPreview(hook, *preview, note->lpOFN->lpstrFile);  // the previous file
        } else if (preview && note->hdr.code == CDN_SELCHANGE) {
            wchar_t path[MAX_PATH * 4] = {};
            SendMessageW(GetParent(hook), CDM_GETFILEPATH, MAX_PATH * 4,
                         reinterpret_cast<LPARAM>(path));
            LoadPreview(hook, *preview, path);
        }
        return 0;
    }
    case WM_DRAWITEM: {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lparam);
        if (preview && item->CtlID == kPreviewBox) {
            DrawPreview(*item, *preview);
            return TRUE;
        }
        return 0;
    }
    default:
        return 0;
    }
}

// The hook template, in dialog units: stc32 marks where the standard controls go, the
// preview stands to their right.
class TemplateBuilder {
public:
    TemplateBuilder(DWORD style, short cx, short cy) {
        DLGTEMPLATE t{};
        t.style = style;
        t.cx = cx;
        t.cy = cy;
        Append(&t, sizeof t);
        words_.insert(words_.end(), {0, 0, 0});  // menu, class, title
        count_at_ = offsetof(DLGTEMPLATE, cdit) / 2;
    }
    void AddStatic(int id, DWORD style, short x, short y, short cx, short cy) {
        if (words_.size() % 2) words_.push_back(0);  // DWORD alignment
        DLGITEMTEMPLATE item{};
        item.style = WS_CHILD | WS_VISIBLE | style;
        item.x = x;
        item.y = y;
        item.cx = cx;
        item.cy = cy;
        item.id = static_cast<WORD>(id);
        Append(&item, sizeof item);
        words_.insert(words_.end(), {0xFFFF, 0x0082, 0, 0});  // STATIC, no text, no data
        ++words_[count_at_];
    }
    const DLGTEMPLATE* get() const { return reinterpret_cast<const DLGTEMPLATE*>(words_.data()); }

private:
    void Append(const void* data, size_t bytes) {
        const size_t at = words_.size();
        words_.resize(at + (bytes + 1) / 2);
        std::memcpy(&words_[at], data, bytes);
    }
    std::vector<WORD> words_;
    size_t count_at_;
};

}  // namespace

bool BrowseForFolder(HWND owner, const std::string& title, std::string& path) {
    // The tray program has COM already; this balances it for other callers.
    const ComApartment com;
    const std::wstring wide_title = Widen(title);
    BROWSEINFOW info{};
    info.hwndOwner = owner;
    info.lpszTitle = wide_title.c_str();
    info.ulFlags = BIF_RETURNONLYFSDIRS;
    const WaitScope scope;
    const CoTaskMemory<PIDLIST_ABSOLUTE> chosen(SHBrowseForFolderW(&info));
    if (!chosen) return false;
    wchar_t buffer[MAX_PATH] = {};
    if (!SHGetPathFromIDListW(chosen.Get(), buffer) || !buffer[0]) return false;
    path = Narrow(buffer);
    return true;
}

bool OpenPictureFile(HWND owner, const std::string& title, std::string& path) {
    static const wchar_t kFilter[] =
        L"画像ﾌｧｲﾙ\0*.bmp;*.dib;*.jpg;*.jpeg\0"
        L"ﾋﾞｯﾄﾏｯﾌﾟ (*.bmp)\0*.bmp;*.dib\0"
        L"JPEGｲﾒｰｼﾞ(*.jpg; *.jpeg)\0*.jpg;*.jpeg\0";
    std::vector<wchar_t> file(32768, L'\0');
    const std::wstring previous = Widen(path);
    std::copy_n(previous.begin(), std::min(previous.size(), file.size() - 1), file.begin());
    const std::wstring wide_title = Widen(title);

    TemplateBuilder hook_template(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | DS_3DLOOK | DS_CONTROL,
                                  120, 120);
    hook_template.AddStatic(kStc32, 0, 0, 0, 4, 120);
    hook_template.AddStatic(kPreviewBox, SS_OWNERDRAW, 8, 12, 104, 88);
    hook_template.AddStatic(kPreviewText, SS_LEFT | SS_NOPREFIX, 8, 104, 104, 10);
    Preview preview;

    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.hInstance = reinterpret_cast<HINSTANCE>(const_cast<DLGTEMPLATE*>(hook_template.get()));
    ofn.lpstrFilter = kFilter;
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = static_cast<DWORD>(file.size());
    ofn.lpstrTitle = wide_title.c_str();
    ofn.lpstrDefExt = L"bmp";
    ofn.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST |
                OFN_ENABLEHOOK | OFN_ENABLETEMPLATEHANDLE | OFN_ENABLESIZING;
    ofn.lpfnHook = &PreviewHook;
    ofn.lCustData = reinterpret_cast<LPARAM>(&preview);
    if (!cc::GetOpenFileNameW(&ofn)) return false;
    path = Narrow(file.data());
    return true;
}

}  // namespace kyrc
