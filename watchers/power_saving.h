// Is the machine saving power? Changes wait then: each one decodes and scales a picture.
#pragma once

#include "platform/user_state.h"

namespace kyrc {

// On battery (the mains line offline) or battery saver on. An unknown line status or a
// system that cannot say counts as mains power.
bool SavingPower(const PowerStatus& status);
bool SavingPower(const PowerSource& power);

}  // namespace kyrc
