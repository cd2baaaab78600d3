// TAboutBox: "ﾊﾞｰｼﾞｮﾝ情報" with the product name, the version, the author line and the
// author's mail link. Modal; OK closes it.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "kyrc_version.h"
#include "platform/window_win.h"
#include "platform/form_layout_win.h"
#include "shell/hlink_label_win.h"

namespace kyrc {

constexpr const char* kAboutVersion = "Version " KYRC_VERSION_TEXT;
constexpr const char* kAboutAuthor = "(C) 2026 ZADAzirodo 開発室";
constexpr const char* kAboutMail = "zadazirodo@example.com";
// Where the licences of the libraries linked in are kept, beside the program.
constexpr const char* kAboutLicenses = "ライセンス:\nLICENSES フォルダ";

class TAboutBox : public Dialog {
public:
    enum ControlId : int {
        IDC_PRODUCT_NAME = 2300,
        IDC_VERSION,
        IDC_AUTHOR,
        IDC_HLINK_LABEL1,
        IDC_LICENSES,
        IDC_OK_BUTTON = IDOK,
    };

    TAboutBox() = default;
    INT_PTR ShowModal(HWND owner);
    // The mail link, while the box is open (null otherwise).
    THLinkLabel* HLinkLabel1() const { return link_.get(); }

protected:
    INT_PTR HandleMessage(UINT msg, WPARAM wparam, LPARAM lparam) override;

private:
    void FormCreate();
    void PaintPanel(HDC dc);

    GdiFont font_, product_font_, label_font_, bold_font_, small_font_;
    std::unique_ptr<THLinkLabel> link_;
    HBRUSH white_ = nullptr;
};

}  // namespace kyrc
