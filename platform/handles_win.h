// The Win32 handle kinds as UniqueHandles: each names how its handle is closed.
#pragma once

#include <windows.h>
#include <objbase.h>
#include <wtsapi32.h>

#include "core/unique_handle.h"

namespace kyrc {

namespace handle_traits {

// A kernel object that holds nothing as nullptr: mutex, thread, process.
struct Kernel {
    using Handle = HANDLE;
    static Handle Invalid() noexcept { return nullptr; }
    static void Close(Handle h) noexcept { CloseHandle(h); }
};

// What CreateFileW gives: INVALID_HANDLE_VALUE holds nothing.
struct File {
    using Handle = HANDLE;
    static Handle Invalid() noexcept { return INVALID_HANDLE_VALUE; }
    static void Close(Handle h) noexcept { CloseHandle(h); }
};

struct RegKey {
    using Handle = HKEY;
    static Handle Invalid() noexcept { return nullptr; }
    static void Close(Handle h) noexcept { RegCloseKey(h); }
};

template <typename Object>
struct GdiObject {
    using Handle = Object;
    static Handle Invalid() noexcept { return nullptr; }
    static void Close(Handle h) noexcept { DeleteObject(h); }
};

// A memory DC of CreateCompatibleDC.
struct MemoryDc {
    using Handle = HDC;
    static Handle Invalid() noexcept { return nullptr; }
    static void Close(Handle h) noexcept { DeleteDC(h); }
};

// A DC of GetDC, given back to its window.
struct WindowDc {
    using Handle = HDC;
    HWND window = nullptr;
    static Handle Invalid() noexcept { return nullptr; }
    void Close(Handle h) const noexcept { ReleaseDC(window, h); }
};

struct Icon {
    using Handle = HICON;
    static Handle Invalid() noexcept { return nullptr; }
    static void Close(Handle h) noexcept { DestroyIcon(h); }
};

// A menu, destroyed with its submenus.
struct Menu {
    using Handle = HMENU;
    static Handle Invalid() noexcept { return nullptr; }
    static void Close(Handle h) noexcept { DestroyMenu(h); }
};

struct Module {
    using Handle = HMODULE;
    static Handle Invalid() noexcept { return nullptr; }
    static void Close(Handle h) noexcept { FreeLibrary(h); }
};

struct GlobalAtom {
    using Handle = ATOM;
    static Handle Invalid() noexcept { return 0; }
    static void Close(Handle h) noexcept { GlobalDeleteAtom(h); }
};

struct Hook {
    using Handle = HHOOK;
    static Handle Invalid() noexcept { return nullptr; }
    static void Close(Handle h) noexcept { UnhookWindowsHookEx(h); }
};

// Memory of LocalAlloc, as FormatMessageW hands it out.
struct LocalMemory {
    using Handle = HLOCAL;
    static Handle Invalid() noexcept { return nullptr; }
    static void Close(Handle h) noexcept { LocalFree(h); }
};

// Memory of the COM allocator, such as the shell's item-id lists.
template <typename Pointer>
struct CoTaskMemory {
    using Handle = Pointer;
    static Handle Invalid() noexcept { return nullptr; }
    static void Close(Handle h) noexcept { CoTaskMemFree(h); }
};

// A desktop of OpenDesktopW or OpenInputDesktop.
struct Desktop {
    using Handle = HDESK;
    static Handle Invalid() noexcept { return nullptr; }
    static void Close(Handle h) noexcept { CloseDesktop(h); }
};

// Memory that the terminal services functions hand out (link wtsapi32).
template <typename Pointer>
struct WtsMemory {
    using Handle = Pointer;
    static Handle Invalid() noexcept { return nullptr; }
    static void Close(Handle h) noexcept { WTSFreeMemory(h); }
};

}  // namespace handle_traits

using KernelHandle = UniqueHandle<handle_traits::Kernel>;
using Win32FileHandle = UniqueHandle<handle_traits::File>;
using RegKeyHandle = UniqueHandle<handle_traits::RegKey>;
using GdiFont = UniqueHandle<handle_traits::GdiObject<HFONT>>;
using GdiBitmap = UniqueHandle<handle_traits::GdiObject<HBITMAP>>;
using GdiBrush = UniqueHandle<handle_traits::GdiObject<HBRUSH>>;
using MemoryDc = UniqueHandle<handle_traits::MemoryDc>;
using WindowDc = UniqueHandle<handle_traits::WindowDc>;
using IconHandle = UniqueHandle<handle_traits::Icon>;
using MenuHandle = UniqueHandle<handle_traits::Menu>;
using ModuleHandle = UniqueHandle<handle_traits::Module>;
using GlobalAtomHandle = UniqueHandle<handle_traits::GlobalAtom>;
using HookHandle = UniqueHandle<handle_traits::Hook>;
using LocalMemory = UniqueHandle<handle_traits::LocalMemory>;
template <typename Pointer>
using CoTaskMemory = UniqueHandle<handle_traits::CoTaskMemory<Pointer>>;
using DesktopHandle = UniqueHandle<handle_traits::Desktop>;
template <typename Pointer>
using WtsMemory = UniqueHandle<handle_traits::WtsMemory<Pointer>>;

// GetDC(window), released to that window.
inline WindowDc GetWindowDc(HWND window) {
    return WindowDc(GetDC(window), handle_traits::WindowDc{window});
}

}  // namespace kyrc
