// Windows of ours: one window-procedure trampoline binds the C++ object at WM_NCCREATE (for
// dialogs at WM_INITDIALOG, for subclassed windows at Attach) and dispatches to its virtual
// HandleMessage. No exception crosses into the system: the trampoline hands it to
// HandleException through RunGuarded (platform/error_box_win.h).
#pragma once

#include <windows.h>

#include <functional>

namespace kyrc {

class Window {
public:
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    // Destroys the window if it is still there. HandleMessage of a derived class is no longer
    // reached then: a derived class that must see WM_DESTROY calls Destroy itself.
    virtual ~Window();

    HWND Handle() const { return hwnd_; }

    // Registers a window class whose procedure is the trampoline; true also when it exists.
    static bool RegisterWindowClass(const wchar_t* class_name, UINT style = 0,
                              HICON icon = nullptr, HCURSOR cursor = nullptr,
                              HBRUSH background = nullptr);

protected:
    Window() = default;

    // Creates the window of a class made by RegisterWindowClass; false (and no window) on failure.
    bool Create(const wchar_t* class_name, const wchar_t* title, DWORD style, DWORD ex_style,
                int x, int y, int width, int height, HWND parent, HMENU menu = nullptr);
    void Destroy();

    // Default: DefWindowProcW.
    virtual LRESULT HandleMessage(UINT msg, WPARAM wparam, LPARAM lparam);

private:
    static LRESULT CALLBACK Trampoline(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
    HWND hwnd_ = nullptr;
};

// A hidden top-level window of ours that hands its messages to a function (messages it
// leaves go to DefWindowProcW). Top-level, so broadcasts such as "TaskbarCreated" reach it.
class HiddenWindow : public Window {
public:
    // Returns true when it handled the message and set result.
    using Handler = std::function<bool(UINT msg, WPARAM wparam, LPARAM lparam, LRESULT& result)>;

    // Throws EOutOfResources when the window cannot be made: with failure as its text, or
    // the system's reason. class_name names a window class of its own that others look for.
    explicit HiddenWindow(Handler handler, const wchar_t* class_name = nullptr,
                          const char* failure = nullptr);
    ~HiddenWindow() override;

protected:
    LRESULT HandleMessage(UINT msg, WPARAM wparam, LPARAM lparam) override;

private:
    Handler handler_;
};

// A dialog from a template; the object is bound at WM_INITDIALOG.
class Dialog {
public:
    Dialog(const Dialog&) = delete;
    Dialog& operator=(const Dialog&) = delete;
    virtual ~Dialog();

    HWND Handle() const { return hwnd_; }

    // Modal: runs the dialog's own loop (which keeps dispatching every window's messages)
    // and returns the EndDialog result, or -1 when the dialog cannot be made. While it runs
    // it is a window that waits for the user (platform/waiting_window_win.h).
    INT_PTR ShowModal(HINSTANCE instance, const wchar_t* template_name, HWND parent);
    INT_PTR ShowModal(HINSTANCE instance, const DLGTEMPLATE* dialog_template, HWND parent);
    // Modeless: the message loops pass it its keyboard messages; false on failure.
    bool CreateModeless(HINSTANCE instance, const wchar_t* template_name, HWND parent);
    bool CreateModeless(HINSTANCE instance, const DLGTEMPLATE* dialog_template, HWND parent);
    // A child dialog (DS_CONTROL) inside parent, such as a page; its parent's dialog manager
    // handles its keys, and it goes with its parent. False on failure.
    bool CreateChild(HINSTANCE instance, const DLGTEMPLATE* dialog_template, HWND parent);
    void Destroy();

protected:
    Dialog() = default;

    // The dialog procedure's answer: TRUE when handled. Default: TRUE for WM_INITDIALOG
    // (the system sets the focus), FALSE otherwise.
    virtual INT_PTR HandleMessage(UINT msg, WPARAM wparam, LPARAM lparam);

private:
    static INT_PTR CALLBACK Trampoline(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
    HWND hwnd_ = nullptr;
    bool modeless_ = false;
};

// A window of another class (a system control) whose messages an object of ours sees first,
// through comctl32's subclassing. Bound from Attach until Detach, the object's end, or the
// window's.
class Subclass {
public:
    Subclass(const Subclass&) = delete;
    Subclass& operator=(const Subclass&) = delete;
    virtual ~Subclass();

    HWND Handle() const { return hwnd_; }
    // False when the window could not be subclassed.
    bool Attach(HWND window);
    void Detach();

protected:
    Subclass() = default;

    // Default: the window's own procedure (CallOriginal).
    virtual LRESULT HandleMessage(UINT msg, WPARAM wparam, LPARAM lparam);
    LRESULT CallOriginal(UINT msg, WPARAM wparam, LPARAM lparam);

private:
    static LRESULT CALLBACK Trampoline(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam,
                                       UINT_PTR id, DWORD_PTR self);
    HWND hwnd_ = nullptr;
};

}  // namespace kyrc
