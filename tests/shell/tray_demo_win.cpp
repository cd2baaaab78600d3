// Not shipped: shows a tray icon with a Japanese tip and a pop-up menu, for a look under Wine.
#include <windows.h>

#include <cstdio>

#include "core/menu.h"
#include "platform/error_box_win.h"
#include "platform/icon_win.h"
#include "platform/menu_win.h"
#include "platform/message_loop_win.h"
#include "platform/text_win.h"
#include "shell/tray_icon.h"
#include "shell/tray_icon_win.h"

using namespace kyrc;

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    // Owns the menu and the icon created below with new, so neither is deleted by hand.
    TComponent form(nullptr);
    TIcon picture(IconImageFromHandle(LoadIconW(nullptr, IDI_APPLICATION), false));
    auto* menu = new TPopupMenu(&form, Win32Menus());
    TMenuItem& items = menu->Items();
    items.Add("設定...").SetDefault(true);
    TMenuItem& help = items.Add("ヘルプ");
    help.Add("ﾄﾋﾟｯｸの検索");
    help.Add("ﾊﾞｰｼﾞｮﾝ情報");
    items.AddSeparator();
    items.Add("壁紙ﾘｽﾄ更新");
    items.Add("壁紙ﾘｽﾄ表示").SetEnabled(false);
    items.AddSeparator();
    items.Add("強制変更").SetTag(9000);
    items.Add("一時停止").SetChecked(true);
    items.AddSeparator();
    // Ends the message loop below, and with it the program.
    items.Add("終了", [](TComponent&) { PostQuitMessage(0); });

    // Menu, picture and tip are set while the icon is still hidden, so it appears complete.
    auto* icon = new TTrayIcon(&form, Win32Tray());
    icon->SetRBPopupMenu(menu);
    icon->SetIcon(&picture);
    icon->SetTipHelp("ZADAzirodo - 夕暮れの海岸と灯台.jpg");
    try {
        // This registers the icon with the shell. If it is refused, the program ends with 1
        // instead of waiting in a loop with no icon to click.
        icon->SetVisible(true);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tray: %s\n", e.what());
        return 1;
    }
    // Printed before the loop, which runs until 終了 is chosen.
    std::fprintf(stderr, "tray: registered=%d tip=%s\n", icon->Registered(),
                 icon->TipHelp().c_str());
    std::fflush(stderr);
    return RunMessageLoop();
}
