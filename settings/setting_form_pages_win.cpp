/*
 * Makes the tab control and one child dialog per page, switches between them, and watches for the
 * keys that turn pages. The pages are siblings of the tab control, laid over its display area, and
 * Show makes one visible and hides the rest. What a page's controls report goes through the stored
 * handler to the form. The key watch is a message hook on the dialog's thread, and its state lives
 * in variables of this file because a hook procedure gets no context of its own.
 */
#include "settings/setting_form_pages_win.h"

#include <commctrl.h>

#include <algorithm>
#include <string>
#include <utility>

#include "platform/error_box_win.h"
#include "platform/form_layout_win.h"
#include "platform/handles_win.h"
#include "platform/text_win.h"

namespace kyrc {

namespace {

// The size is provisional, as Create fits each page to the tabs' display area. Without WS_VISIBLE
// a page stays hidden until Show, and WS_EX_CONTROLPARENT lets Tab reach the controls inside it.
DialogTemplate PageTemplate() {
    return DialogTemplate(WS_CHILD | DS_CONTROL | DS_3DLOOK, WS_EX_CONTROLPARENT, L"", 100, 100);
}

}  // namespace

// A page: a child dialog that passes its controls' messages on. Help requests go on to the
// form by themselves.
class SettingFormPages::Page : public Dialog {
public:
    // Keeps a reference to the handler stored in SettingFormPages, so that member must be set
    // before a page is made and must outlive it.
    explicit Page(Handler& handler) : handler_(handler) {}
    using Dialog::CreateChild;

protected:
    INT_PTR HandleMessage(UINT msg, WPARAM wparam, LPARAM lparam) override {
        if (msg == WM_INITDIALOG) return FALSE;
        if (msg != WM_COMMAND && msg != WM_HSCROLL) return FALSE;
        INT_PTR result = 0;
        if (!handler_ || !handler_(msg, wparam, lparam, result)) return FALSE;
        // A dialog procedure's return value only says that the message was handled; the actual
        // result has to be left in DWLP_MSGRESULT.
        SetWindowLongPtrW(Handle(), DWLP_MSGRESULT, result);
        return TRUE;
    }

private:
    Handler& handler_;
};

// Defined here, where Page is complete, because the vector of unique_ptr needs its destructor.
SettingFormPages::SettingFormPages() = default;
SettingFormPages::~SettingFormPages() = default;

void SettingFormPages::Create(HWND form, const FormControl& tabs, int tabs_id, HFONT font,
                              Handler handler) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    handler_ = std::move(handler);
    tabs_ = CreateWindowExW(0, WC_TABCONTROLW, L"",
                            WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS | TCS_MULTILINE,
                            Scale(tabs.x), Scale(tabs.y), Scale(tabs.w), Scale(tabs.h), form,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(tabs_id)), instance,
                            nullptr);
    SendMessageW(tabs_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    for (int i = 0; i < kPageCount; ++i) {
        std::wstring caption = Widen(kPageCaptions[i]);
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = &caption[0];
        SendMessageW(tabs_, TCM_INSERTITEMW, static_cast<WPARAM>(i),
                     reinterpret_cast<LPARAM>(&item));
    }
    RECT display{Scale(tabs.x), Scale(tabs.y), Scale(tabs.x + tabs.w), Scale(tabs.y + tabs.h)};
    // Shrinks the tab control's rectangle to the area below the captions. The tabs must have been
    // inserted by now, since their rows decide how much is taken off.
    SendMessageW(tabs_, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&display));

    // The windows of the last showing are gone: so are their pages' bindings.
    page_dialogs_.clear();
    pages_.clear();
    const DialogTemplate page_template = PageTemplate();
    for (int i = 0; i < kPageCount; ++i) {
        page_dialogs_.push_back(std::make_unique<Page>(handler_));
        page_dialogs_.back()->CreateChild(instance, page_template.Get(), form);
        const HWND page = page_dialogs_.back()->Handle();
        SetWindowPos(page, HWND_TOP, display.left, display.top, display.right - display.left,
                     display.bottom - display.top, SWP_NOACTIVATE);
        SendMessageW(page, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        pages_.push_back(page);
    }
}

// Leaves page_dialogs_ alone: a parent gets WM_DESTROY before its children are destroyed, so the
// page objects are still attached to windows here. The next Create drops them.
void SettingFormPages::Forget() {
    pages_.clear();
    tabs_ = nullptr;
}

bool SettingFormPages::IsPage(HWND hwnd) const {
    return std::find(pages_.begin(), pages_.end(), hwnd) != pages_.end();
}

int SettingFormPages::Chosen() const {
    return tabs_ ? static_cast<int>(SendMessageW(tabs_, TCM_GETCURSEL, 0, 0)) : -1;
}

void SettingFormPages::Show(int index) {
    if (!tabs_) return;
    // TCM_SETCURSEL sends no TCN_SELCHANGE, so choosing the tab here does not lead back into Show.
    if (Chosen() != index) SendMessageW(tabs_, TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
    for (size_t i = 0; i < pages_.size(); ++i)
        ShowWindow(pages_[i], static_cast<int>(i) == index ? SW_SHOW : SW_HIDE);
}

// ---- page keys ----

namespace {

HWND watched_dialog = nullptr;
std::function<void(int)>* watched_turn = nullptr;
HookHandle key_filter;

LRESULT CALLBACK KeyFilter(int code, WPARAM wparam, LPARAM lparam) {
    // A key whose page turn fails is taken all the same.
    if (code == MSGF_DIALOGBOX && watched_dialog && RunGuarded(true, [&] {
            const int step = PageKeys::Step(*reinterpret_cast<const MSG*>(lparam), watched_dialog);
            if (!step) return false;
            (*watched_turn)(step);
            return true;
        }))
        return TRUE;
    return CallNextHookEx(key_filter.Get(), code, wparam, lparam);
}

}  // namespace

// The static keeps the function alive for the hook. A second call replaces dialog and function but
// keeps the hook, which covers the calling thread only.
void PageKeys::Watch(HWND dialog, std::function<void(int step)> turn) {
    static std::function<void(int)> current;
    current = std::move(turn);
    watched_turn = &current;
    watched_dialog = dialog;
    if (!key_filter)
        key_filter.Reset(
            SetWindowsHookExW(WH_MSGFILTER, &KeyFilter, nullptr, GetCurrentThreadId()));
}

void PageKeys::Stop(HWND dialog) {
    // A dialog that is not the watched one must not end the watch of another.
    if (watched_dialog != dialog) return;
    watched_dialog = nullptr;
    key_filter.Reset();
}

int PageKeys::Step(const MSG& msg, HWND dialog) {
    if (msg.message != WM_KEYDOWN || !dialog) return 0;
    if (msg.hwnd != dialog && !IsChild(dialog, msg.hwnd)) return 0;
    const auto down = [](int key) { return (GetKeyState(key) & 0x8000) != 0; };
    // Alt held with Ctrl, as AltGr reports itself, is no page key. Shift only matters for Tab.
    if (!down(VK_CONTROL) || down(VK_MENU)) return 0;
    switch (msg.wParam) {
    case VK_TAB: return down(VK_SHIFT) ? -1 : 1;
    case VK_NEXT: return 1;
    case VK_PRIOR: return -1;
    default: return 0;
    }
}

}  // namespace kyrc
