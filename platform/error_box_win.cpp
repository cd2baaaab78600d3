/*
 * Shows the message boxes and routes exceptions to one replaceable handler. HandleCurrentException
 * rethrows to learn the type and passes a std::exception on to HandleException, which calls the
 * handler, or ShowErrorBox when none is set. The handler is shared by the whole program and is
 * read and replaced without a lock.
 */
#include "platform/error_box_win.h"

#include <windows.h>

#include <stdexcept>

#include "platform/text_win.h"
#include "platform/waiting_window_win.h"

namespace kyrc {

namespace {

ExceptionHandler& CurrentHandler() {
    static ExceptionHandler handler;
    return handler;
}

}  // namespace

void ShowErrorBox(const std::exception& error) {
    const std::wstring text = Widen(error.what());
    WaitingMessageBox(GetActiveWindow(), text.c_str(), L"ZADAzirodo",
                      MB_ICONERROR | MB_OK | MB_SETFOREGROUND);
}

void ShowPlainMessage(const std::string& text) {
    WaitingMessageBox(nullptr, Widen(text).c_str(), L"ZADAzirodo", MB_OK);
}

void HandleException(const std::exception& error) {
    try {
        if (CurrentHandler())
            CurrentHandler()(error);
        else
            ShowErrorBox(error);
    } catch (...) {
        // Nothing may leave here: the caller is a window procedure.
    }
}

void HandleCurrentException() noexcept {
    try {
        // With no exception being handled, this would end the program through std::terminate.
        throw;
    } catch (const std::exception& e) {
        HandleException(e);
    } catch (...) {
        HandleException(std::runtime_error("不明なエラーが発生しました。"));
    }
}

ExceptionHandler SetExceptionHandler(ExceptionHandler handler) {
    // The old handler goes back to the caller, who can restore it later.
    ExceptionHandler old = std::move(CurrentHandler());
    CurrentHandler() = std::move(handler);
    return old;
}

}  // namespace kyrc
