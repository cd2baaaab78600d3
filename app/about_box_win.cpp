/*
 * Runs a modal box in one pass: ShowModal starts a bare dialog, WM_INITDIALOG leads to FormCreate,
 * which adds the controls, and later messages paint and close it. The white panel is drawn on the
 * dialog's own surface and is no window, so the labels over it must be given the same white
 * through WM_CTLCOLORSTATIC. Positions are kept in 96-DPI units until Scale turns them into
 * pixels. The fonts are members because the controls go on using them after FormCreate has
 * returned.
 */
#include "app/about_box_win.h"

#include <algorithm>

#include "platform/text_win.h"

namespace kyrc {

namespace {
// Panel1 at 8, 8, 277 x 158; the labels inside it are placed relative to it.
constexpr int kPanelX = 8;
constexpr int kPanelY = 8;
constexpr int kPanelW = 277;
constexpr int kPanelH = 158;
constexpr int kPanelInset = 6;  // the sunken edge and a gap

// A line of the panel at its 96-DPI place, as wide as its text in the font it really got. A
// face that fell back to a wider one moves the line left instead of losing its end at the
// panel's edge.
void FitLine(HWND line, int x, int y, int height) {
    const std::wstring text = WindowText(line);
    SIZE size{};
    {
        // The text is measured with the control's own font selected, since a fresh device context
        // starts with the system font and would give another face's width. The inner block ends
        // the context's use before the window is moved.
        const WindowDc dc = GetWindowDc(line);
        const HGDIOBJ old = SelectObject(
            dc.Get(), reinterpret_cast<HGDIOBJ>(SendMessageW(line, WM_GETFONT, 0, 0)));
        GetTextExtentPoint32W(dc.Get(), text.c_str(), static_cast<int>(text.size()), &size);
        SelectObject(dc.Get(), old);
    }
    const int left = Scale(kPanelX + kPanelInset);
    const int right = Scale(kPanelX + kPanelW - kPanelInset);
    // Two pixels to spare, but never wider than the panel's inside.
    const int width = std::min(static_cast<int>(size.cx) + 2, right - left);
    // At 96 DPI the inside runs from 14 to 279. A version line meant for 166 with a text 120 wide
    // gets width 122 and moves left to 157; with a text 90 wide it stays at 166.
    const int at = std::max(left, std::min(Scale(x), right - width));
    SetWindowPos(line, nullptr, at, Scale(y), width,
                 std::max(Scale(height), static_cast<int>(size.cy)),
                 SWP_NOZORDER | SWP_NOACTIVATE);
}
}  // namespace

INT_PTR TAboutBox::ShowModal(HWND owner) {
    const DialogTemplate t(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
                           WS_EX_DLGMODALFRAME, L"ﾊﾞｰｼﾞｮﾝ情報");
    const INT_PTR result = Dialog::ShowModal(GetModuleHandleW(nullptr), t.Get(), owner);
    // Released only once the modal loop has ended; the next run makes its own link for its own
    // window.
    link_.reset();
    return result;
}

// The order matters: fonts before the controls that take them, texts and fonts before FitLine
// measures them, and the focus last, when the OK button exists.
void TAboutBox::FormCreate() {
    const HWND h = Handle();
    // A stock brush belongs to the system, so nothing here deletes it.
    white_ = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    font_ = MakeFont(L"MS UI Gothic", 15);
    product_font_ = MakeFont(L"ＭＳ Ｐ明朝", 43, fsBold | fsItalic);
    label_font_ = MakeFont(L"ＭＳ Ｐゴシック", 15);
    bold_font_ = MakeFont(L"ＭＳ Ｐゴシック", 15, fsBold);
    const int px = kPanelX, py = kPanelY;
    AddChild(h, L"STATIC", L"ZADAzirodo", SS_LEFT | SS_NOPREFIX, px + 16, py + 19, 241, 43,
             IDC_PRODUCT_NAME, product_font_.Get());
    AddChild(h, L"STATIC", L"", SS_LEFTNOWORDWRAP | SS_NOPREFIX, px + 158, py + 79, 110, 18, IDC_VERSION,
             bold_font_.Get());
    SetDlgItemTextW(h, IDC_VERSION, Widen(kAboutVersion).c_str());
    // The width of 277 - 68 - 4 = 205 ends the label 4 units before the panel's right edge;
    // FitLine then cuts it down to the text.
    AddChild(h, L"STATIC", Widen(kAboutAuthor).c_str(), SS_LEFTNOWORDWRAP | SS_NOPREFIX, px + 68,
             py + 112, kPanelW - 68 - 4, 18, IDC_AUTHOR, label_font_.Get());
    link_ = std::make_unique<THLinkLabel>(h, px + 72, py + 136, kPanelW - 72 - 4, 18,
                                          IDC_HLINK_LABEL1);
    link_->SetFont(L"ＭＳ Ｐゴシック", 15, fsUnderline);
    link_->SetBackground(RGB(255, 255, 255));
    link_->SetCaption(kAboutMail);
    link_->SetLink(std::string("mailto:") + kAboutMail);
    FitLine(GetDlgItem(h, IDC_VERSION), px + 158, py + 79, 18);
    FitLine(GetDlgItem(h, IDC_AUTHOR), px + 68, py + 112, 18);
    FitLine(link_->Handle(), px + 72, py + 136, 18);
    AddChild(h, L"BUTTON", L"OK", WS_TABSTOP | BS_DEFPUSHBUTTON, 115, 175, 64, 33, IDOK,
             font_.Get());
    // Left of the OK button, in two short lines.
    small_font_ = MakeFont(L"MS UI Gothic", 12);
    AddChild(h, L"STATIC", Widen(kAboutLicenses).c_str(), SS_LEFT | SS_NOPREFIX, 8, 177, 104, 30,
             IDC_LICENSES, small_font_.Get());
    // Leaves a margin around the controls: the panel ends at 285 of 294, the OK button at 208 of
    // 214.
    SetClientSizeCentred(h, 294, 214);
    SetFocus(GetDlgItem(h, IDOK));
}

void TAboutBox::PaintPanel(HDC dc) {
    RECT panel{Scale(kPanelX), Scale(kPanelY), Scale(kPanelX + kPanelW), Scale(kPanelY + kPanelH)};
    FillRect(dc, &panel, white_);
    DrawEdge(dc, &panel, EDGE_SUNKEN, BF_RECT);
}

INT_PTR TAboutBox::HandleMessage(UINT msg, WPARAM wparam, LPARAM lparam) {
    switch (msg) {
        case WM_INITDIALOG:
            FormCreate();
            // FALSE tells the dialog manager that the focus is already set; TRUE would let it
            // choose a control itself.
            return FALSE;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            const HDC dc = BeginPaint(Handle(), &ps);
            PaintPanel(dc);
            EndPaint(Handle(), &ps);
            return TRUE;
        }
        case WM_CTLCOLORSTATIC: {
            const HDC dc = reinterpret_cast<HDC>(wparam);
            const HWND control = reinterpret_cast<HWND>(lparam);
            // The licence note lies outside the white panel.
            if (GetDlgCtrlID(control) == IDC_LICENSES)
                return Dialog::HandleMessage(msg, wparam, lparam);
            // The returned brush fills only the control's background; the cells behind the letters
            // take this colour.
            SetBkColor(dc, RGB(255, 255, 255));
            SetTextColor(dc, GetDlgCtrlID(control) == IDC_PRODUCT_NAME ? RGB(0, 0, 255)
                                                                      : RGB(0, 0, 0));
            return reinterpret_cast<INT_PTR>(white_);
        }
        case WM_COMMAND:
            // Esc and the close box arrive as IDCANCEL and end the box with IDOK too, so the
            // result does not tell them apart.
            if (LOWORD(wparam) == IDOK || LOWORD(wparam) == IDCANCEL) {
                EndDialog(Handle(), IDOK);
                return TRUE;
            }
            return FALSE;
        default:
            return Dialog::HandleMessage(msg, wparam, lparam);
    }
}

}  // namespace kyrc
