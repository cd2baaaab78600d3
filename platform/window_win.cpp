/*
 * Ties window handles to C++ objects for plain windows, dialogs and subclassed windows. Each kind
 * has a static trampoline that finds the object from data stored with the window or its subclass
 * and calls HandleMessage under a guard, so that no exception crosses into the system. The link is
 * made during creation or Attach and cut at WM_NCDESTROY, after which hwnd_ is null. HiddenWindow
 * builds on Window and hands its messages to a function.
 */
#include "platform/window_win.h"

#include <stdexcept>
#include <utility>

#include "core/errors.h"
#include "platform/common_controls_win.h"
#include "platform/error_box_win.h"
#include "platform/message_loop_win.h"
#include "platform/text_win.h"
#include "platform/waiting_window_win.h"

namespace kyrc {

namespace {

const wchar_t kHiddenClass[] = L"KyrcHiddenWindow";

}  // namespace

Window::~Window() { Destroy(); }

bool Window::RegisterWindowClass(const wchar_t* class_name, UINT style, HICON icon,
                                 HCURSOR cursor, HBRUSH background) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof existing;
    // A class that is already registered is accepted as it stands: the style, icon, cursor and
    // background given now have no effect on it.
    if (GetClassInfoExW(instance, class_name, &existing)) return true;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = style;
    wc.lpfnWndProc = &Window::Trampoline;
    wc.hInstance = instance;
    wc.hIcon = icon;
    wc.hIconSm = icon;
    wc.hCursor = cursor ? cursor : LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    wc.hbrBackground = background;
    wc.lpszClassName = class_name;
    return RegisterClassExW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

bool Window::Create(const wchar_t* class_name, const wchar_t* title, DWORD style,
                    DWORD ex_style, int x, int y, int width, int height, HWND parent,
                    HMENU menu) {
    if (hwnd_) return true;
    // The last argument carries this object to Trampoline, which stores it at WM_NCCREATE, so
    // HandleMessage already runs before this call returns.
    const HWND hwnd = CreateWindowExW(ex_style, class_name, title, style, x, y, width, height,
                                      parent, menu, GetModuleHandleW(nullptr), this);
    // hwnd_ was set at WM_NCCREATE; a creation that failed later has cleared it again.
    return hwnd != nullptr && hwnd_ == hwnd;
}

void Window::Destroy() {
    // WM_NCDESTROY arrives inside this call, and Trampoline clears hwnd_ there.
    if (hwnd_) DestroyWindow(hwnd_);
    hwnd_ = nullptr;
}

LRESULT Window::HandleMessage(UINT msg, WPARAM wparam, LPARAM lparam) {
    return DefWindowProcW(hwnd_, msg, wparam, lparam);
}

LRESULT CALLBACK Window::Trampoline(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    Window* self = nullptr;
    if (msg == WM_NCCREATE) {
        self = static_cast<Window*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
        if (self) {
            self->hwnd_ = hwnd;
            SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        }
    } else {
        self = reinterpret_cast<Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    }
    // A few messages, such as WM_GETMINMAXINFO, can come before WM_NCCREATE, when no object is
    // known yet.
    if (!self) return DefWindowProcW(hwnd, msg, wparam, lparam);
    // This is the window's last message. The link is cut first, and the default procedure gets the
    // hwnd parameter because hwnd_ is already null. HandleMessage does not see this message.
    if (msg == WM_NCDESTROY) {
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        self->hwnd_ = nullptr;
        return DefWindowProcW(hwnd, msg, wparam, lparam);
    }
    return RunGuarded(LRESULT(0), [&] { return self->HandleMessage(msg, wparam, lparam); });
}

HiddenWindow::HiddenWindow(Handler handler, const wchar_t* class_name, const char* failure)
    : handler_(std::move(handler)) {
    if (!class_name) class_name = kHiddenClass;
    // The window has no parent and is thus top-level, which lets it receive broadcasts that a
    // message-only window would miss. The tool window style keeps it off the taskbar.
    if (!RegisterWindowClass(class_name) ||
        !Create(class_name, L"", WS_POPUP, WS_EX_TOOLWINDOW, 0, 0, 0, 0, nullptr)) {
        if (failure) throw EOutOfResources(failure);
        throw EOutOfResources("ウィンドウを作成できません: " + SystemErrorText(GetLastError()));
    }
}

// Destroying the window here lets the handler still hear WM_DESTROY. By the time ~Window runs,
// handler_ is gone and virtual calls reach Window's own version.
HiddenWindow::~HiddenWindow() { Destroy(); }

LRESULT HiddenWindow::HandleMessage(UINT msg, WPARAM wparam, LPARAM lparam) {
    LRESULT result = 0;
    // The handler returns true when it has dealt with the message, and its result goes back to the
    // system; on false the default procedure answers.
    if (handler_ && handler_(msg, wparam, lparam, result)) return result;
    return Window::HandleMessage(msg, wparam, lparam);
}

Dialog::~Dialog() { Destroy(); }

INT_PTR Dialog::ShowModal(HINSTANCE instance, const wchar_t* template_name, HWND parent) {
    // The scope must be open before the dialog appears, since it learns its window from the
    // activation, and it stays open until the dialog has been answered.
    const WaitScope scope;
    return DialogBoxParamW(instance, template_name, parent, &Dialog::Trampoline,
                           reinterpret_cast<LPARAM>(this));
}

INT_PTR Dialog::ShowModal(HINSTANCE instance, const DLGTEMPLATE* dialog_template, HWND parent) {
    const WaitScope scope;
    return DialogBoxIndirectParamW(instance, dialog_template, parent, &Dialog::Trampoline,
                                   reinterpret_cast<LPARAM>(this));
}

bool Dialog::CreateModeless(HINSTANCE instance, const wchar_t* template_name, HWND parent) {
    if (hwnd_) return true;
    // Set before the creation call because the dialog's messages already run inside it, and both
    // Destroy and the trampoline's WM_NCDESTROY branch depend on the flag.
    modeless_ = true;
    CreateDialogParamW(instance, template_name, parent, &Dialog::Trampoline,
                       reinterpret_cast<LPARAM>(this));
    // A dialog that closed itself during WM_INITDIALOG has a null hwnd_ by now and is not added.
    // The trampoline takes the others off the list at WM_NCDESTROY.
    if (hwnd_) AddModelessDialog(hwnd_);
    return hwnd_ != nullptr;
}

bool Dialog::CreateModeless(HINSTANCE instance, const DLGTEMPLATE* dialog_template,
                            HWND parent) {
    if (hwnd_) return true;
    modeless_ = true;
    CreateDialogIndirectParamW(instance, dialog_template, parent, &Dialog::Trampoline,
                               reinterpret_cast<LPARAM>(this));
    if (hwnd_) AddModelessDialog(hwnd_);
    return hwnd_ != nullptr;
}

// Leaves modeless_ unset: the parent window destroys its children, so Destroy does not touch this
// one and it is not put on the modeless list. The object must therefore outlive the window.
bool Dialog::CreateChild(HINSTANCE instance, const DLGTEMPLATE* dialog_template, HWND parent) {
    if (hwnd_) return true;
    CreateDialogIndirectParamW(instance, dialog_template, parent, &Dialog::Trampoline,
                               reinterpret_cast<LPARAM>(this));
    return hwnd_ != nullptr;
}

void Dialog::Destroy() {
    // A modal dialog is skipped, as it has to be closed with EndDialog.
    if (hwnd_ && modeless_) DestroyWindow(hwnd_);
}

// TRUE for WM_INITDIALOG lets the system set the first focus; FALSE for the rest asks for the
// dialog's default handling.
INT_PTR Dialog::HandleMessage(UINT msg, WPARAM, LPARAM) { return msg == WM_INITDIALOG; }

INT_PTR CALLBACK Dialog::Trampoline(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    Dialog* self = nullptr;
    if (msg == WM_INITDIALOG) {
        self = reinterpret_cast<Dialog*>(lparam);
        self->hwnd_ = hwnd;
        SetWindowLongPtrW(hwnd, DWLP_USER, reinterpret_cast<LONG_PTR>(self));
    } else {
        self = reinterpret_cast<Dialog*>(GetWindowLongPtrW(hwnd, DWLP_USER));
    }
    // Messages such as WM_SETFONT come before WM_INITDIALOG and find no object yet.
    if (!self) return FALSE;
    if (msg == WM_NCDESTROY) {
        SetWindowLongPtrW(hwnd, DWLP_USER, 0);
        if (self->modeless_) RemoveModelessDialog(hwnd);
        self->hwnd_ = nullptr;
        return FALSE;
    }
    return RunGuarded(INT_PTR(FALSE), [&] { return self->HandleMessage(msg, wparam, lparam); });
}

Subclass::~Subclass() { Detach(); }

// One object follows one window at a time, so an earlier one is let go first, even if the new
// attachment then fails. The object's address serves as the subclass id, which lets several
// objects sit on the same window.
bool Subclass::Attach(HWND window) {
    Detach();
    if (!window || !cc::SetWindowSubclass(window, &Subclass::Trampoline,
                                          reinterpret_cast<UINT_PTR>(this),
                                          reinterpret_cast<DWORD_PTR>(this)))
        return false;
    hwnd_ = window;
    return true;
}

void Subclass::Detach() {
    if (hwnd_ && IsWindow(hwnd_))
        cc::RemoveWindowSubclass(hwnd_, &Subclass::Trampoline, reinterpret_cast<UINT_PTR>(this));
    hwnd_ = nullptr;
}

LRESULT Subclass::HandleMessage(UINT msg, WPARAM wparam, LPARAM lparam) {
    return CallOriginal(msg, wparam, lparam);
}

LRESULT Subclass::CallOriginal(UINT msg, WPARAM wparam, LPARAM lparam) {
    return cc::DefSubclassProc(hwnd_, msg, wparam, lparam);
}

LRESULT CALLBACK Subclass::Trampoline(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam,
                                      UINT_PTR, DWORD_PTR data) {
    auto* self = reinterpret_cast<Subclass*>(data);
    if (msg == WM_NCDESTROY) {
        // The subclass has to be removed before the window is gone. Detach clears hwnd_, so the
        // message is passed on with the hwnd parameter and not through CallOriginal.
        self->Detach();
        return cc::DefSubclassProc(hwnd, msg, wparam, lparam);
    }
    return RunGuarded(LRESULT(0), [&] { return self->HandleMessage(msg, wparam, lparam); });
}

}  // namespace kyrc
