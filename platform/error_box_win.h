// The application's error box, and where exceptions from message handlers end up.
#pragma once

#include <exception>
#include <functional>

namespace kyrc {

// MessageBoxW with the error's UTF-8 text, the title "ZADAzirodo", an error icon and OK.
void ShowErrorBox(const std::exception& error);

// Hands an exception that left an event handler to the current handler (ShowErrorBox unless
// replaced); the program then goes on. Never throws.
void HandleException(const std::exception& error);

// Replaces the handler (tests record instead of showing a box); an empty one restores it.
using ExceptionHandler = std::function<void(const std::exception&)>;
ExceptionHandler SetExceptionHandler(ExceptionHandler handler);

}  // namespace kyrc
