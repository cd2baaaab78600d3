// The shell's Active Desktop object through COM. The caller's thread has COM initialised.
#pragma once

#include <windows.h>
#include <unknwn.h>

#include "platform/active_desktop_object.h"

namespace kyrc {
namespace shellcom {

// Published identities of the shell object and its interface.
constexpr GUID kClsidActiveDesktop = {
    0x75048700, 0xEF1F, 0x11D0, {0x98, 0x88, 0x00, 0x60, 0x97, 0xDE, 0xAC, 0xF9}};
// QueryInterface hands back an untyped pointer for this identity, so it must belong to the method
// table declared below; the compiler cannot check that.
constexpr GUID kIidActiveDesktop = {
    0xF490EB00, 0x1240, 0x11D1, {0x98, 0x88, 0x00, 0x60, 0x97, 0xDE, 0xAC, 0xF9}};

// Crosses the COM boundary by pointer, so the order and width of the fields are fixed: two DWORDs,
// 8 bytes, which is also the default dwSize of WallpaperOpt.
struct WALLPAPEROPT {
    DWORD dwSize;
    DWORD dwStyle;
};

// The interface in its published method order; the component records are left opaque.
struct IActiveDesktop : public IUnknown {
    // Calls go by position: the three methods of IUnknown fill slots 0 to 2 and this is slot 3.
    // Adding, removing or moving a method, or adding a virtual destructor, would send later calls
    // to the wrong function. On 32-bit Windows the callee removes the arguments, so their sizes
    // must match too.
    virtual HRESULT STDMETHODCALLTYPE ApplyChanges(DWORD flags) = 0;
    // size counts characters, not bytes.
    virtual HRESULT STDMETHODCALLTYPE GetWallpaper(PWSTR wallpaper, UINT size, DWORD flags) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetWallpaper(PCWSTR wallpaper, DWORD reserved) = 0;
    // The wrapper does not call this one, but it must stay to keep SetWallpaperOptions in slot 7.
    virtual HRESULT STDMETHODCALLTYPE GetWallpaperOptions(WALLPAPEROPT* options,
                                                          DWORD reserved) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetWallpaperOptions(const WALLPAPEROPT* options,
                                                          DWORD reserved) = 0;
    // The wrapper calls nothing from here on.
    virtual HRESULT STDMETHODCALLTYPE GetPattern(PWSTR pattern, UINT size, DWORD reserved) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetPattern(PCWSTR pattern, DWORD reserved) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetDesktopItemOptions(void* options, DWORD reserved) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetDesktopItemOptions(const void* options,
                                                            DWORD reserved) = 0;
    // A pointer has the same size whatever it points to, so void* keeps the signature right
    // without declaring the record.
    virtual HRESULT STDMETHODCALLTYPE AddDesktopItem(const void* component, DWORD reserved) = 0;
    virtual HRESULT STDMETHODCALLTYPE AddDesktopItemWithUI(HWND window, void* component,
                                                           DWORD reserved) = 0;
    virtual HRESULT STDMETHODCALLTYPE ModifyDesktopItem(const void* component, DWORD flags) = 0;
    virtual HRESULT STDMETHODCALLTYPE RemoveDesktopItem(const void* component,
                                                        DWORD reserved) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetDesktopItemCount(int* count, DWORD reserved) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetDesktopItem(int index, void* component,
                                                     DWORD reserved) = 0;
    // ULONG_PTR is as wide as a pointer, 4 or 8 bytes, unlike the DWORD beside it.
    virtual HRESULT STDMETHODCALLTYPE GetDesktopItemByID(ULONG_PTR id, void* component,
                                                         DWORD reserved) = 0;
    virtual HRESULT STDMETHODCALLTYPE GenerateDesktopItemHtml(PCWSTR file_name, void* component,
                                                              DWORD reserved) = 0;
    virtual HRESULT STDMETHODCALLTYPE AddUrl(HWND window, PCWSTR source, void* component,
                                             DWORD flags) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetDesktopItemBySource(PCWSTR source, void* component,
                                                             DWORD reserved) = 0;
};

}  // namespace shellcom

// Creates the shell object and asks it for IActiveDesktop; nullptr when either fails.
std::unique_ptr<ActiveDesktopObject> CreateShellActiveDesktop();

}  // namespace kyrc
