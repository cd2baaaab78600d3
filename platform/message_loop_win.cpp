/*
 * Pumps the thread's messages, either until WM_QUIT or just until the queue is empty. Both loops
 * hand each message to Deliver, which offers it to the registered modeless dialogs before normal
 * dispatch.
 */
#include "platform/message_loop_win.h"

#include <algorithm>
#include <vector>

namespace kyrc {

namespace {

std::vector<HWND>& Dialogs() {
    static std::vector<HWND> dialogs;
    return dialogs;
}

void Deliver(MSG& msg) {
    // A dialog that accepts the message has already processed it, so it must not be dispatched
    // again. IsWindow passes over handles whose window is gone.
    for (HWND dialog : Dialogs())
        if (IsWindow(dialog) && IsDialogMessageW(dialog, &msg)) return;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
}

}  // namespace

int RunMessageLoop() {
    MSG msg{};
    for (;;) {
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0) return static_cast<int>(msg.wParam);
        // GetMessageW returns -1 on an error, which ends the loop with exit code 1.
        if (got < 0) return 1;
        Deliver(msg);
    }
}

bool ProcessMessages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            return false;
        }
        Deliver(msg);
    }
    return true;
}

void AddModelessDialog(HWND dialog) {
    auto& dialogs = Dialogs();
    if (std::find(dialogs.begin(), dialogs.end(), dialog) == dialogs.end())
        dialogs.push_back(dialog);
}

void RemoveModelessDialog(HWND dialog) {
    auto& dialogs = Dialogs();
    dialogs.erase(std::remove(dialogs.begin(), dialogs.end(), dialog), dialogs.end());
}

}  // namespace kyrc
