// TSplashForm: the notice "壁紙を変更中．．．" shown while a change runs. Topmost, takes no
// input, not modal; closed by its owner (or when destroyed).
#pragma once

#include <windows.h>

#include "platform/window_win.h"
#include "platform/form_layout_win.h"

namespace kyrc {

class TSplashForm : public Window {
public:
    TSplashForm() = default;
    ~TSplashForm() override;

    // Places the notice by a SplashPosBox index against area (screen pixels) and shows it,
    // painted at once. False when the window cannot be made.
    bool ShowAt(RECT area, int position);
    void Close();

protected:
    LRESULT HandleMessage(UINT msg, WPARAM wparam, LPARAM lparam) override;

private:
    void Paint(HDC dc);
    GdiFont font_;
};

}  // namespace kyrc
