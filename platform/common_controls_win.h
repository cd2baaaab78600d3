// The few functions of comctl32 and comdlg32 that our windows use, bound by name on first use:
// the idle tray program then loads neither library (with the manifest, comctl32 is version 6).
#pragma once

#include <windows.h>
#include <commctrl.h>
#include <commdlg.h>

namespace kyrc {
namespace cc {

// False (and nothing done) when the library or the function cannot be bound.
BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* classes);
BOOL SetWindowSubclass(HWND window, SUBCLASSPROC proc, UINT_PTR id, DWORD_PTR data);
BOOL RemoveWindowSubclass(HWND window, SUBCLASSPROC proc, UINT_PTR id);
// DefWindowProcW when comctl32 cannot be bound.
LRESULT DefSubclassProc(HWND window, UINT msg, WPARAM wparam, LPARAM lparam);
BOOL GetOpenFileNameW(OPENFILENAMEW* ofn);

}  // namespace cc
}  // namespace kyrc
