// The application's error box, and where exceptions from message handlers end up.
#pragma once

#include <exception>
#include <functional>
#include <string>

namespace kyrc {

// MessageBoxW with the error's UTF-8 text, the title "ZADAzirodo", an error icon and OK.
void ShowErrorBox(const std::exception& error);

// The program's plain notice: the UTF-8 text, the title "ZADAzirodo" and OK, no icon.
void ShowPlainMessage(const std::string& text);

// Hands an exception that left an event handler to the current handler (ShowErrorBox unless
// replaced); the program then goes on. Never throws.
void HandleException(const std::exception& error);

// Replaces the handler (tests record instead of showing a box); an empty one restores it.
using ExceptionHandler = std::function<void(const std::exception&)>;
ExceptionHandler SetExceptionHandler(ExceptionHandler handler);

// HandleException for the exception being handled now, whatever its type. Call it only
// inside a catch block.
void HandleCurrentException() noexcept;

// Runs code that the system called (a window procedure, hook, callback, the program's entry):
// whatever it throws ends here, in HandleException, and the result is then failed.
template <typename Result, typename Code>
Result RunGuarded(Result failed, Code&& code) noexcept {
    try {
        return code();
    } catch (...) {
        HandleCurrentException();
    }
    return failed;
}

// The same for code without a result: true when it ran to its end.
template <typename Code>
bool RunGuarded(Code&& code) noexcept {
    try {
        code();
        return true;
    } catch (...) {
        HandleCurrentException();
    }
    return false;
}

}  // namespace kyrc
