// THLinkLabel: a label that opens its Link with the shell when clicked (or double-clicked,
// with NeedDblClick). Blue and underlined by default, with the pointing-hand cursor.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "platform/window_win.h"
#include "platform/form_layout_win.h"

namespace kyrc {

class THLinkLabel : public Window {
public:
    // How the link is opened: ShellExecuteW with the default action by default.
    using Opener = std::function<void(HWND owner, const std::string& link)>;

    // A child of parent at a 96-DPI rectangle. Throws EOutOfResources when it cannot be made.
    THLinkLabel(HWND parent, int x, int y, int width, int height, int id = 0);

    const std::string& Link() const { return link_; }
    void SetLink(const std::string& link) { link_ = link; }
    bool NeedDblClick() const { return need_dbl_click_; }
    void SetNeedDblClick(bool value) { need_dbl_click_ = value; }
    std::string Caption() const;
    void SetCaption(const std::string& caption);
    // Face and height in 96-DPI pixels; the default style is italic and underlined.
    void SetFont(const wchar_t* face, int height, unsigned style);
    void SetColor(COLORREF color);
    void SetBackground(COLORREF color);

    std::function<void()> OnClick;
    std::function<void()> OnDblClick;
    void SetOpener(Opener opener) { opener_ = std::move(opener); }

    void Click();
    void DblClick();

protected:
    LRESULT HandleMessage(UINT msg, WPARAM wparam, LPARAM lparam) override;

private:
    void Open();
    void Paint();

    std::string link_;
    bool need_dbl_click_ = false;
    bool pressed_ = false;
    COLORREF color_ = RGB(0, 0, 255);
    COLORREF background_;
    GdiFont font_;
    Opener opener_;
};

}  // namespace kyrc
