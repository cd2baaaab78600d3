// The desktop's monitors as the system reports them, read at every call.
#pragma once

#include "platform/displays.h"

namespace kyrc {

class Win32Displays : public Displays {
public:
    std::vector<Monitor> Monitors() const override;
    DisplayRect VirtualScreen() const override;
    DisplayRect MaximizedClientArea() const override;
};

}  // namespace kyrc
