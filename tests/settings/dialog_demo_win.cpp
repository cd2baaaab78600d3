// The settings dialog on its own, for looking at it: dialog_demo [PAGE [SECONDS]]
// shows the dialog on page PAGE (0..6; 7: the picture open dialog) with the settings of the current user, and closes it
// as cancelled after SECONDS when given.
#include <windows.h>
#include <objbase.h>

#include <cwchar>
#include <string>

#include "app/res/resource.h"
#include "platform/registry_win.h"
#include "settings/pickers_win.h"
#include "settings/setting_form_win.h"
#include "platform/system_folders_win.h"

namespace {
kyrc::TSettingForm* g_form = nullptr;
void CALLBACK CloseLater(HWND, UINT, UINT_PTR, DWORD) {
    if (g_form) g_form->CancelModal();
}
}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR command_line, int) {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    int page = 0, seconds = 0;
    if (command_line) swscanf(command_line, L"%d %d", &page, &seconds);
    kyrc::SettingsHolder holder;
    kyrc::Win32Registry registry;
    kyrc::Win32SystemFolders folders;
    kyrc::TSettingForm form(holder, registry, folders, {},
                            {MAKEINTRESOURCEW(IDI_NORMAL), MAKEINTRESOURCEW(IDI_OLD)});
    g_form = &form;
    form.LoadAtStart(true);
    if (page == 7) {  // the picture open dialog on its own
        std::string path = "C:\\pic.bmp";
        kyrc::OpenPictureFile(nullptr, "ﾊﾟﾆｯｸ壁紙の選択", path);
        return 0;
    }
    holder.PageControl1.SetItemIndex(page);
    if (seconds > 0) SetTimer(nullptr, 0, static_cast<UINT>(seconds) * 1000, &CloseLater);
    form.ShowModalOrActivate(nullptr);
    g_form = nullptr;
    CoUninitialize();
    return 0;
}
