// KYRC.exe: one instance per session. Every other start asks the running one to open its
// settings dialog and ends.
#include <windows.h>

#include <objbase.h>

#include <memory>

#include "app/app_windows_win.h"
#include "app/main_form_win.h"
#include "platform/com_win.h"
#include "platform/error_box_win.h"
#include "platform/handles_win.h"
#include "platform/message_loop_win.h"

namespace {

constexpr const wchar_t* kMutexName = L"hKyrc";

// A start that did not create the mutex hands over to the running instance: its main form,
// if it is there yet, may take the foreground and is told to show its settings.
void HandOver() {
    const HWND form = FindWindowW(kyrc::kMainFormClass, nullptr);
    if (!form) return;
    DWORD process = 0;
    GetWindowThreadProcessId(form, &process);
    if (process) AllowSetForegroundWindow(process);
    PostMessageW(form, kyrc::WM_SHOWSETTINGS, 0, 0);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    // The creation decides, so that starts at the same moment leave one instance. A mutex of
    // that name we may not open is another instance's too.
    const kyrc::KernelHandle mutex(CreateMutexW(nullptr, FALSE, kMutexName));
    const DWORD created = GetLastError();
    if (created == ERROR_ALREADY_EXISTS || created == ERROR_ACCESS_DENIED) {
        HandOver();
        return 0;
    }
    // COM as a single-threaded apartment for the Active Desktop object.
    const kyrc::ComApartment com;

    kyrc::Win32AppWindows windows;
    std::unique_ptr<kyrc::Win32MainForm> form;
    const bool made = kyrc::RunGuarded(
        [&] { form = std::make_unique<kyrc::Win32MainForm>(instance, windows); });
    if (!made) return 1;
    // An error of the form's creation is shown; the program goes on.
    kyrc::RunGuarded([&] { form->FormCreate(); });
    windows.SetOwner(form->Handle());
    windows.CreateProcCheckForm(form->Settings().CheckProcList);
    kyrc::RunMessageLoop();
    windows.ReleaseSettingForm();
    form.reset();
    return 0;
}
