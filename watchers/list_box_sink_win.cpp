/*
 * Drives a list box by window messages: redraw goes off, the content is cleared and refilled, then
 * redraw comes back on.
 */
#include "watchers/list_box_sink_win.h"

#include "core/errors.h"
#include "platform/text_win.h"

namespace kyrc {

void Win32ListBoxSink::BeginUpdate() { SendMessageW(list_, WM_SETREDRAW, FALSE, 0); }

void Win32ListBoxSink::Clear() { SendMessageW(list_, LB_RESETCONTENT, 0, 0); }

void Win32ListBoxSink::Add(const std::string& item) {
    const std::wstring text = Widen(item);
    const LRESULT at = SendMessageW(list_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    if (at == LB_ERR || at == LB_ERRSPACE) throw EOutOfResources(SystemErrorText(GetLastError()));
}

void Win32ListBoxSink::EndUpdate() {
    SendMessageW(list_, WM_SETREDRAW, TRUE, 0);
    // Changes made while redraw was off were not painted, so the whole box is invalidated.
    InvalidateRect(list_, nullptr, TRUE);
}

}  // namespace kyrc
