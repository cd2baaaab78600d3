// Shows one of the small windows for a screenshot: smallwin_demo proc|about|list|splash|help|popup
#include <windows.h>

#include <string>
#include <vector>

#include "app/about_box_win.h"
#include "app/folder_list_form_win.h"
#include "app/splash_form_win.h"
#include "core/memory_registry.h"
#include "platform/message_loop_win.h"
#include "settings/proc_check_form_win.h"
#include "shell/help_win.h"

using namespace kyrc;

// The command line comes without the program's name and must be exactly one of the words. Anything
// else, even a trailing space, shows nothing and returns 0; 1 means that the help could not be
// shown.
int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR command_line, int) {
    const std::wstring what = command_line ? command_line : L"";
    if (what == L"proc") {
        MemoryRegistry registry;
        TProcCheckForm form(registry);
        form.ShowModal(nullptr);
    } else if (what == L"about") {
        TAboutBox box;
        box.ShowModal(nullptr);
    } else if (what == L"list") {
        std::vector<std::string> list;
        for (int i = 1; i <= 30; ++i)
            list.push_back("C:\\Users\\user\\Pictures\\壁紙\\風景\\photo_" + std::to_string(i) +
                           "_とても長いファイル名の例です_1920x1080.jpg");
        // Index 19 is photo_20, far enough down for the scrolling to the marked line to be seen.
        TFolderListForm form(list, list[19]);  // the picture shown
        form.ShowModal(nullptr);
    } else if (what == L"splash") {
        TSplashForm splash;
        splash.ShowAt(RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}, 0);
        // A timer without a window posts WM_TIMER to this thread's queue, which ends the loop
        // after 20 seconds. Until then the loop dispatches messages, so the splash gets painted.
        SetTimer(nullptr, 0, 20000, nullptr);
        MSG msg;
        while (GetMessageW(&msg, nullptr, 0, 0) && msg.message != WM_TIMER) DispatchMessageW(&msg);
    } else if (what == L"help") {
        if (!ApplicationHelp().ShowContents()) return 1;
        ApplicationHelp().ShowTopic(11);
        return RunMessageLoop();
    } else if (what == L"popup") {
        if (!ApplicationHelp().ShowContextPopup(71, POINT{200, 200})) return 1;
        // The popup is kept up in the same way, for 20 seconds.
        SetTimer(nullptr, 0, 20000, nullptr);
        MSG msg;
        while (GetMessageW(&msg, nullptr, 0, 0) && msg.message != WM_TIMER) DispatchMessageW(&msg);
    }
    return 0;
}
