/*
 * Forwards each call to the system function of the same name, looked up in its library on the
 * first call. The pointer is kept in a static, so a failed lookup is kept as well and not tried
 * again. Each function has its own answer for a null pointer.
 */
#include "platform/common_controls_win.h"

#include "platform/waiting_window_win.h"

namespace kyrc {
namespace cc {

namespace {

// The library stays loaded for the rest of the run once a window has needed it.
template <typename F>
F Bind(const wchar_t* dll, const char* name) {
    HMODULE module = GetModuleHandleW(dll);
    if (!module) module = LoadLibraryW(dll);
    if (!module) return nullptr;
    return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

constexpr const wchar_t* kComCtl = L"comctl32.dll";

}  // namespace

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* classes) {
    // decltype takes only the function's type from the SDK header, so this makes no import of the
    // library.
    static const auto fn = Bind<decltype(&::InitCommonControlsEx)>(kComCtl, "InitCommonControlsEx");
    return fn ? fn(classes) : FALSE;
}

BOOL SetWindowSubclass(HWND window, SUBCLASSPROC proc, UINT_PTR id, DWORD_PTR data) {
    static const auto fn = Bind<decltype(&::SetWindowSubclass)>(kComCtl, "SetWindowSubclass");
    return fn ? fn(window, proc, id, data) : FALSE;
}

BOOL RemoveWindowSubclass(HWND window, SUBCLASSPROC proc, UINT_PTR id) {
    static const auto fn = Bind<decltype(&::RemoveWindowSubclass)>(kComCtl, "RemoveWindowSubclass");
    return fn ? fn(window, proc, id) : FALSE;
}

LRESULT DefSubclassProc(HWND window, UINT msg, WPARAM wparam, LPARAM lparam) {
    static const auto fn = Bind<decltype(&::DefSubclassProc)>(kComCtl, "DefSubclassProc");
    // The message still gets the system's default handling without the library.
    return fn ? fn(window, msg, wparam, lparam) : DefWindowProcW(window, msg, wparam, lparam);
}

BOOL GetOpenFileNameW(OPENFILENAMEW* ofn) {
    static const auto fn = Bind<decltype(&::GetOpenFileNameW)>(L"comdlg32.dll", "GetOpenFileNameW");
    // Lasts through the call, which returns only when the user has closed the dialog.
    const WaitScope scope;
    return fn ? fn(ofn) : FALSE;
}

}  // namespace cc
}  // namespace kyrc
