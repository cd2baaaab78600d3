/*
 * Subclasses an existing list box and watches the messages that add, delete or clear items. The
 * methods here send those same messages, so their changes and those of other code take one path
 * through HandleMessage. There the original procedure does the work, the text is measured, and
 * ListBoxExtent decides whether to send LB_SETHORIZONTALEXTENT back to the control.
 */
#include "shell/scl_list_box_win.h"

#include <commctrl.h>

#include "platform/handles_win.h"
#include "platform/text_win.h"

namespace kyrc {

TSclListBox::TSclListBox(HWND list_box)
    : list_(list_box), extent_([list_box](std::uint16_t w) {
          SendMessageW(list_box, LB_SETHORIZONTALEXTENT, w, 0);
      }) {
    const LONG_PTR style = GetWindowLongPtrW(list_, GWL_STYLE);
    if (!(style & WS_HSCROLL)) {
        SetWindowLongPtrW(list_, GWL_STYLE, style | WS_HSCROLL);
        // A changed frame style takes effect only once SWP_FRAMECHANGED makes the window work out
        // its frame again; position, size and order stay.
        SetWindowPos(list_, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    }
    Attach(list_);
}

TSclListBox::~TSclListBox() = default;

LRESULT TSclListBox::HandleMessage(UINT msg, WPARAM wparam, LPARAM lparam) {
    switch (msg) {
        case LB_ADDSTRING:
        case LB_INSERTSTRING: {
            const LRESULT result = CallOriginal(msg, wparam, lparam);
            // LB_ERR and LB_ERRSPACE are both negative: the item was not stored, so its width must
            // not count.
            if (result >= 0 && lparam)
                extent_.WidenExtent(ItemTextWidth(reinterpret_cast<const wchar_t*>(lparam)));
            return result;
        }
        case LB_DELETESTRING: {
            if (!size_after_del_) return CallOriginal(msg, wparam, lparam);
            const int index = static_cast<int>(wparam);
            const bool exists = index >= 0 && index < Count();
            // The text has to be read before the original call, as the item is gone afterwards.
            const std::wstring text = exists ? ItemText(index) : std::wstring();
            const LRESULT result = CallOriginal(msg, wparam, lparam);
            // Only an item as wide as the widest can shrink the extent. With widths 40, 90, 90,
            // deleting the 40 measures nothing more, and deleting a 90 measures the rest and finds
            // 90 again.
            if (exists && result != LB_ERR && extent_.NeedsRecalc(ItemTextWidth(text), true))
                RecalcExtent();
            return result;
        }
        case LB_RESETCONTENT: {
            const LRESULT result = CallOriginal(msg, wparam, lparam);
            extent_.Reset();
            return result;
        }
        default:
            return CallOriginal(msg, wparam, lparam);
    }
}

unsigned TSclListBox::ItemTextWidth(const std::wstring& text) const {
    const WindowDc dc = GetWindowDc(list_);
    if (!dc) return 0;
    const HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessageW(list_, WM_GETFONT, 0, 0));
    // A null WM_GETFONT means the system font, which a new DC already holds. Otherwise the
    // control's font must be selected, or the widths would belong to another font.
    const HGDIOBJ old = font ? SelectObject(dc.Get(), font) : nullptr;
    // The extra character leaves a margin after the text; an empty item measures one "x", not 0.
    const std::wstring measured = text + L"x";
    SIZE size{};
    GetTextExtentPoint32W(dc.Get(), measured.c_str(), static_cast<int>(measured.size()), &size);
    if (old) SelectObject(dc.Get(), old);
    return static_cast<unsigned>(size.cx);
}

void TSclListBox::RecalcExtent() {
    std::vector<unsigned> widths;
    const int count = Count();
    for (int i = 0; i < count; ++i) widths.push_back(ItemTextWidth(ItemText(i)));
    extent_.RecalcExtent(widths);
}

std::wstring TSclListBox::ItemText(int index) const {
    const LRESULT len = SendMessageW(list_, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    if (len == LB_ERR) return std::wstring();
    // LB_GETTEXTLEN leaves out the terminating null that LB_GETTEXT writes: a text of 5 characters
    // needs room for 6.
    std::wstring text(static_cast<size_t>(len) + 1, L'\0');
    const LRESULT got = SendMessageW(list_, LB_GETTEXT, static_cast<WPARAM>(index),
                                     reinterpret_cast<LPARAM>(&text[0]));
    // Cut to the count really copied, which drops the null; LB_GETTEXTLEN may report more than the
    // text holds.
    text.resize(got == LB_ERR ? 0 : static_cast<size_t>(got));
    return text;
}

int TSclListBox::Count() const {
    const LRESULT count = SendMessageW(list_, LB_GETCOUNT, 0, 0);
    return count == LB_ERR ? 0 : static_cast<int>(count);
}

std::string TSclListBox::Item(int index) const { return Narrow(ItemText(index)); }

std::vector<std::string> TSclListBox::Items() const {
    std::vector<std::string> items;
    const int count = Count();
    for (int i = 0; i < count; ++i) items.push_back(Item(i));
    return items;
}

int TSclListBox::Add(const std::string& text) {
    const std::wstring wide = Widen(text);
    // In a sorted list box the index returned is the sorted place, not necessarily the end.
    const LRESULT index = SendMessageW(list_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide.c_str()));
    return index < 0 ? -1 : static_cast<int>(index);
}

int TSclListBox::Insert(int index, const std::string& text) {
    const std::wstring wide = Widen(text);
    // Unlike LB_ADDSTRING this does not sort; index -1 appends.
    const LRESULT at = SendMessageW(list_, LB_INSERTSTRING, static_cast<WPARAM>(index),
                                    reinterpret_cast<LPARAM>(wide.c_str()));
    return at < 0 ? -1 : static_cast<int>(at);
}

void TSclListBox::Delete(int index) {
    SendMessageW(list_, LB_DELETESTRING, static_cast<WPARAM>(index), 0);
}

void TSclListBox::Clear() { SendMessageW(list_, LB_RESETCONTENT, 0, 0); }

int TSclListBox::Selected() const {
    const LRESULT sel = SendMessageW(list_, LB_GETCURSEL, 0, 0);
    return sel == LB_ERR ? -1 : static_cast<int>(sel);
}

void TSclListBox::Select(int index) {
    // Index -1 clears the selection. The message sends no LBN_SELCHANGE to the parent.
    SendMessageW(list_, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

}  // namespace kyrc
