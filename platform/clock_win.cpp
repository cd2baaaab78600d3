/*
 * Turns the system's UTC time into milliseconds since midnight; 23:59:59.999 gives 86399999.
 */
#include "platform/clock_win.h"

#include <windows.h>

namespace kyrc {

std::uint32_t Win32Clock::MillisecondsSinceMidnightUtc() const {
    SYSTEMTIME t;
    GetSystemTime(&t);
    return ((t.wHour * 60u + t.wMinute) * 60u + t.wSecond) * 1000u + t.wMilliseconds;
}

}  // namespace kyrc
