// The settings dialog on its own, for looking at it: dialog_demo [PAGE [SECONDS]]
// shows the dialog on page PAGE (0..6; 7: the picture open dialog; 8: the excluded pictures
// with a few of them) with the settings of the current user, and closes it as cancelled after
// SECONDS when given.
#include <windows.h>
#include <objbase.h>

#include <algorithm>
#include <cwchar>
#include <string>
#include <vector>

#include "app/res/resource.h"
#include "platform/registry_win.h"
#include "settings/excluded_form_win.h"
#include "settings/pickers_win.h"
#include "settings/setting_form_win.h"
#include "platform/system_folders_win.h"

namespace {
kyrc::TSettingForm* g_form = nullptr;
void CALLBACK CloseLater(HWND, UINT, UINT_PTR, DWORD) {
    if (g_form) g_form->CancelModal();
}

void CALLBACK CloseExcludedLater(HWND, UINT, UINT_PTR, DWORD) {
    if (const HWND dlg = FindWindowW(L"#32770", L"表示しない壁紙")) EndDialog(dlg, IDCANCEL);
}

// One picture selected, as a click on it would, so the button shows enabled.
void CALLBACK SelectOneLater(HWND, UINT, UINT_PTR timer, DWORD) {
    const HWND dlg = FindWindowW(L"#32770", L"表示しない壁紙");
    if (!dlg) return;
    KillTimer(nullptr, timer);
    const int id = kyrc::TExcludedForm::IDC_EXCLUDED_LIST;
    SendDlgItemMessageW(dlg, id, LB_SETSEL, TRUE, 1);
    SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(id, LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(GetDlgItem(dlg, id)));
}

// The excluded pictures' dialog over a list of its own; closed after seconds when given.
int ShowExcluded(int seconds) {
    std::vector<std::string> pictures = {
        "C:\\Users\\Public\\Pictures\\とても長いフォルダの名前が続くところ\\写真\\"
        "2019年の夏休みに海辺で撮った夕焼け.jpg",
        "C:\\壁紙\\風景\\富士山.jpg", "D:\\Wallpaper\\night-city.png",
        "D:\\Wallpaper\\old\\tiles.bmp"};
    kyrc::TExcludedForm form(kyrc::ExcludedPictureSource{
        [&] { return pictures; },
        [&](const std::string& picture) {
            pictures.erase(std::find(pictures.begin(), pictures.end(), picture));
        }});
    SetTimer(nullptr, 0, 100, &SelectOneLater);
    if (seconds > 0) SetTimer(nullptr, 0, static_cast<UINT>(seconds) * 1000, &CloseExcludedLater);
    form.ShowModal(nullptr);
    return 0;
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
    if (page == 8) return ShowExcluded(seconds);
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
