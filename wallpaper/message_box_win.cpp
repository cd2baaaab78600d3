/*
 * Shows a text, widened for Windows, in an ownerless box with one OK button.
 */
#include "wallpaper/message_box_win.h"

#include <windows.h>

#include "platform/text_win.h"
#include "platform/waiting_window_win.h"

namespace kyrc {

void ShowPlainMessage(const std::string& text) {
    WaitingMessageBox(nullptr, Widen(text).c_str(), L"ZADAzirodo", MB_OK);
}

}  // namespace kyrc
