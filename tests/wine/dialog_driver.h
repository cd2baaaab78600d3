// Driving our modal windows from a timer inside their own loop, by the messages their controls
// would send.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/form_layout_win.h"
#include "platform/text_win.h"

namespace kyrc {

inline std::function<void()>& ModalTick() {
    static std::function<void()> tick;
    return tick;
}

inline void CALLBACK OnModalTick(HWND, UINT, UINT_PTR, DWORD) {
    if (ModalTick()) ModalTick()();
}

// Runs show (which blocks in a modal loop) and calls drive once a visible top-level window of
// that class and caption is up; drive ends the window.
inline void WithWindow(const wchar_t* window_class, const wchar_t* caption,
                const std::function<void()>& show, const std::function<void(HWND)>& drive) {
    bool driven = false;
    ModalTick() = [&] {
        const HWND w = FindWindowW(window_class, caption);
        if (driven || !w || !IsWindowVisible(w)) return;
        driven = true;
        drive(w);
    };
    const UINT_PTR timer = SetTimer(nullptr, 0, 50, &OnModalTick);
    show();
    KillTimer(nullptr, timer);
    ModalTick() = nullptr;
    EXPECT_TRUE(driven) << Narrow(caption);
}

inline void Command(HWND dialog, int id) {
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

inline std::vector<std::string> ListItems(HWND list) {
    std::vector<std::string> items;
    const int n = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        wchar_t text[512] = {};
        SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
        items.push_back(Narrow(text));
    }
    return items;
}

inline std::string Text(HWND dialog, int id) { return Narrow(WindowText(GetDlgItem(dialog, id))); }

}  // namespace kyrc
