// The system clock through GetSystemTime.
#pragma once

#include "core/clock.h"

namespace kyrc {

class Win32Clock : public Clock {
public:
    std::uint32_t MillisecondsSinceMidnightUtc() const override;
};

}  // namespace kyrc
