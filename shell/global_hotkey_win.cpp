/*
 * Carries out hotkey bindings with RegisterHotKey. Bind makes a binding with its own hidden window
 * and an atom; Register ties a key to that pair, and a press comes back as WM_HOTKEY to the
 * window, whose handler runs the callback. The lookups at the end reach the window and atom
 * through the component's binding.
 */
#include "shell/global_hotkey_win.h"

#include <string>
#include <utility>

#include "core/errors.h"
#include "platform/handles_win.h"
#include "platform/window_win.h"

namespace kyrc {

namespace {

class Win32HotkeyBinding : public HotkeyBinding {
public:
    explicit Win32HotkeyBinding(std::function<void()> on_press)
        : on_press_(std::move(on_press)),
          window_([this](UINT msg, WPARAM, LPARAM, LRESULT& result) {
              // The window is this binding's alone: the identifier needs no check.
              if (msg != WM_HOTKEY) return false;
              if (on_press_) on_press_();
              result = 0;
              return true;
          }),
          atom_(GlobalAddAtomW(
              std::to_wstring(reinterpret_cast<UINT_PTR>(window_.Handle())).c_str())) {
        // The destructor does not run after a throw here, but the members already built are still
        // released.
        if (!atom_.Get()) throw EOutOfResources("ホットキーの識別子を作成できません。");
    }

    // Runs before the members are destroyed, so the window and the atom still exist when the key
    // is released.
    ~Win32HotkeyBinding() override { UnregisterHotKey(window_.Handle(), atom_.Get()); }

    bool Register(unsigned modifiers, unsigned key) override {
        return RegisterHotKey(window_.Handle(), atom_.Get(), modifiers, key) != FALSE;
    }

    void Unregister() override { UnregisterHotKey(window_.Handle(), atom_.Get()); }

    HWND WindowHandle() const { return window_.Handle(); }
    ATOM Atom() const { return atom_.Get(); }

private:
    std::function<void()> on_press_;
    // Must stay declared before atom_: members are built in this order and the atom's name needs
    // the window handle.
    HiddenWindow window_;
    GlobalAtomHandle atom_;
};

class Win32HotkeySystem : public HotkeySystem {
public:
    std::unique_ptr<HotkeyBinding> Bind(std::function<void()> on_press) override {
        return std::make_unique<Win32HotkeyBinding>(std::move(on_press));
    }
};

const Win32HotkeyBinding* Win32Binding(const TGlobalHotkey& hotkey) {
    // Null for a binding made by another HotkeySystem; HotkeyWindow and HotkeyAtom then return
    // nullptr and 0.
    return dynamic_cast<const Win32HotkeyBinding*>(&hotkey.Binding());
}

}  // namespace

HotkeySystem& Win32Hotkeys() {
    static Win32HotkeySystem system;
    return system;
}

HWND HotkeyWindow(const TGlobalHotkey& hotkey) {
    const auto* binding = Win32Binding(hotkey);
    return binding ? binding->WindowHandle() : nullptr;
}

ATOM HotkeyAtom(const TGlobalHotkey& hotkey) {
    const auto* binding = Win32Binding(hotkey);
    return binding ? binding->Atom() : 0;
}

}  // namespace kyrc
