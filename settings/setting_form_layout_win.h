// The windows of the settings dialog's controls, made in code from the table of the form.
#pragma once

#include <windows.h>

#include <vector>

#include "settings/setting_form_binding_win.h"

namespace kyrc {

// Makes the window of every control but the tabs, on its page or on the form itself, each
// as its kind asks (styles, ranges, items, pictures), in tab order, and records it in the
// binding. icons: the pictures of the Icon controls, in their order (nullptr: none).
void CreateFormControls(HWND form, const std::vector<HWND>& pages, HFONT font,
                        const std::vector<HICON>& icons, FormBinding& binding);

}  // namespace kyrc
