/*
 * Reduces the power status to one answer; a status that cannot be read gives false.
 */
#include "watchers/power_saving.h"

namespace kyrc {

bool SavingPower(const PowerStatus& status) { return status.ac_line == 0 || status.saver == 1; }

bool SavingPower(const PowerSource& power) {
    PowerStatus status;
    return power.ReadPowerStatus(status) && SavingPower(status);
}

}  // namespace kyrc
