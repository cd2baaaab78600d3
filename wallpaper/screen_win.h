// The real primary display, read from the system metrics at every call.
#pragma once

#include "wallpaper/screen.h"

namespace kyrc {

class Win32Screen : public Screen {
public:
    int32_t Width() const override;
    int32_t Height() const override;
};

}  // namespace kyrc
