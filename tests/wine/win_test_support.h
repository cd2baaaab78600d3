// Helpers shared by the Windows test programs.
#pragma once

#include <windows.h>

#include <exception>
#include <string>
#include <vector>

#include "platform/error_box_win.h"
#include "platform/message_loop_win.h"

namespace kyrc {

// Dispatches messages for ms milliseconds.
inline void Pump(DWORD ms) {
    const DWORD start = GetTickCount();
    do {
        ProcessMessages();
        Sleep(5);
    } while (GetTickCount() - start < ms);
}

// Records what reaches the application's error box instead of showing it.
class ErrorRecorder {
public:
    ErrorRecorder() {
        old_ = SetExceptionHandler([this](const std::exception& e) { texts.push_back(e.what()); });
    }
    ~ErrorRecorder() { SetExceptionHandler(old_); }
    ErrorRecorder(const ErrorRecorder&) = delete;
    ErrorRecorder& operator=(const ErrorRecorder&) = delete;
    std::vector<std::string> texts;

private:
    ExceptionHandler old_;
};

}  // namespace kyrc
