// The system clock, injected where a value depends on the time.
#pragma once

#include <cstdint>

namespace kyrc {

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since midnight of the system clock in UTC (0 to 86,399,999).
    virtual std::uint32_t MillisecondsSinceMidnightUtc() const = 0;
};

}  // namespace kyrc
