// The user's situation as the running system reports it; each source is stateless and lives
// for the whole run.
#pragma once

#include "platform/user_state.h"

namespace kyrc {

// SHQueryUserNotificationState.
const UserNotificationSource& SystemUserNotification();

// GetForegroundWindow, GetDesktopWindow, GetClassNameW and the window's style.
const ForegroundWindowSource& SystemForegroundWindows();

// GetSystemPowerStatus.
const PowerSource& SystemPower();

// WTSQuerySessionInformationW's WTSSessionInfoEx for this session (its lock flags read the
// right way round on Windows 7, which reports them reversed), and OpenInputDesktop.
const SessionSource& SystemSession();

}  // namespace kyrc
