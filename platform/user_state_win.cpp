/*
 * Translates the system's answers about notifications, the foreground window, power and the
 * session into the plain types of the interfaces. Four stateless classes each wrap a few Win32
 * calls, and the functions at the end hand out one shared instance of each. The session query
 * needs the most care: it reads a raw block through a layout declared here, checks size and level
 * first, and corrects the lock flag on the systems that swap it.
 */
#include "platform/user_state_win.h"

#include <windows.h>

#include <shellapi.h>
#include <wtsapi32.h>

#include <cstddef>

#include "platform/handles_win.h"
#include "platform/text_win.h"
#include "platform/window_system_win.h"

namespace kyrc {

namespace {

// What SHQueryUserNotificationState answers, as the headers of Windows 8.1 and 10 number it
// (ours stop at Windows 7's).
constexpr int kQunsQuietTime = 6;
constexpr int kQunsApp = 7;

// WTSQuerySessionInformationW's extended session information (Windows 7 and later), which
// MinGW's headers lack; the layout is the system's.
constexpr int kWtsSessionInfoEx = 25;
// Zero means locked, so a block that was never filled in would read as locked; QuerySession checks
// the size and level before it looks at the flag.
constexpr LONG kWtsSessionStateLock = 0;
constexpr LONG kWtsSessionStateUnlock = 1;

// QuerySession lays this over the raw bytes, so the order and width of the fields must not change.
// Only SessionState and SessionFlags are read; the others hold the offsets and the total size in
// place.
struct WtsInfoExLevel1 {
    ULONG SessionId;
    WTS_CONNECTSTATE_CLASS SessionState;
    LONG SessionFlags;
    WCHAR WinStationName[WINSTATIONNAME_LENGTH + 1];
    WCHAR UserName[USERNAME_LENGTH + 1];
    WCHAR DomainName[DOMAIN_LENGTH + 1];
    LARGE_INTEGER LogonTime;
    LARGE_INTEGER ConnectTime;
    LARGE_INTEGER DisconnectTime;
    LARGE_INTEGER LastInputTime;
    LARGE_INTEGER CurrentTime;
    DWORD IncomingBytes;
    DWORD OutgoingBytes;
    DWORD IncomingFrames;
    DWORD OutgoingFrames;
    DWORD IncomingCompressedBytes;
    DWORD OutgoingCompressedBytes;
};

struct WtsInfoEx {
    DWORD Level;
    union {
        WtsInfoExLevel1 WTSInfoExLevel1;
    } Data;
};
// The 64-bit times force an alignment of 8, so four bytes of padding follow Level. The names end
// at byte 156 of the inner block, the times run from 160 to 200 and the counters to 224; with the
// 8 in front that makes 232.
static_assert(offsetof(WtsInfoEx, Data) == 8 && sizeof(WtsInfoEx) == 232,
              "WTSINFOEXW as both kinds of Windows lay it out");

class Win32UserNotification final : public UserNotificationSource {
public:
    NotificationState QueryNotificationState() const override {
        QUERY_USER_NOTIFICATION_STATE state{};
        if (FAILED(SHQueryUserNotificationState(&state))) return NotificationState::Failed;
        // The switch works on int because the values 6 and 7 are constants of this file and not
        // enumerators of the header's type.
        switch (static_cast<int>(state)) {
        case QUNS_NOT_PRESENT: return NotificationState::NotPresent;
        case QUNS_BUSY: return NotificationState::Busy;
        case QUNS_RUNNING_D3D_FULL_SCREEN: return NotificationState::D3dFullScreen;
        case QUNS_PRESENTATION_MODE: return NotificationState::PresentationMode;
        case QUNS_ACCEPTS_NOTIFICATIONS: return NotificationState::AcceptsNotifications;
        case kQunsQuietTime: return NotificationState::QuietTime;
        case kQunsApp: return NotificationState::App;
        default: return NotificationState::Other;
        }
    }
};

class Win32ForegroundWindows final : public ForegroundWindowSource {
public:
    WindowHandle ForegroundWindow() const override { return ToWindowHandle(GetForegroundWindow()); }
    WindowHandle DesktopWindow() const override { return ToWindowHandle(GetDesktopWindow()); }
    std::string ClassName(WindowHandle window) const override {
        wchar_t name[257] = {};  // class names have at most 256 characters
        // A window that has closed in the meantime gives 0, and so an empty name.
        const int n = GetClassNameW(ToHwnd(window), name, 257);
        return n > 0 ? Narrow(std::wstring(name, static_cast<size_t>(n))) : std::string();
    }
    bool HasCaption(WindowHandle window) const override {
        const LONG_PTR style = GetWindowLongPtrW(ToHwnd(window), GWL_STYLE);
        // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME. Comparing with the whole mask keeps a
        // window that has just a border from counting as captioned; a failed read gives style 0
        // and thus false.
        return (style & WS_CAPTION) == WS_CAPTION;
    }
};

class Win32Power final : public PowerSource {
public:
    bool ReadPowerStatus(PowerStatus& status) const override {
        SYSTEM_POWER_STATUS power{};
        // On failure status is left as the caller set it.
        if (!GetSystemPowerStatus(&power)) return false;
        status.ac_line = power.ACLineStatus;
        status.saver = power.Reserved1;  // SystemStatusFlag in newer headers
        return true;
    }
};

// Windows 7 and Server 2008 R2 report the lock flags the wrong way round.
bool LockFlagsReversed() {
    OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof(info);
    // Both reversed systems are version 6.1. Later Windows may report 6.2 to a program whose
    // manifest does not name it, which still does not match. A failed query counts as not
    // reversed.
    return GetVersionExW(&info) && info.dwMajorVersion == 6 && info.dwMinorVersion == 1;
}

class Win32Session final : public SessionSource {
public:
    // Each early return hands back the default report, with read false and the lock Unknown, so a
    // caller can tell "could not ask" from "not locked".
    SessionReport QuerySession() const override {
        SessionReport report;
        LPWSTR raw = nullptr;
        DWORD bytes = 0;
        if (!WTSQuerySessionInformationW(WTS_CURRENT_SERVER_HANDLE, WTS_CURRENT_SESSION,
                                         static_cast<WTS_INFO_CLASS>(kWtsSessionInfoEx), &raw,
                                         &bytes))
            return report;
        // Takes ownership before the checks below, so that the block is released on their early
        // return as well.
        const WtsMemory<LPWSTR> memory(raw);
        const auto* info = reinterpret_cast<const WtsInfoEx*>(raw);
        if (!info || bytes < sizeof(WtsInfoEx) || info->Level != 1) return report;
        const WtsInfoExLevel1& session = info->Data.WTSInfoExLevel1;
        report.read = true;
        report.disconnected = session.SessionState == WTSDisconnected;
        LONG flags = session.SessionFlags;
        // On a reversed system a locked session arrives as 1 and is turned into 0, which the next
        // step reads as Locked. Any other value is left alone and ends as Unknown.
        if (LockFlagsReversed() &&
            (flags == kWtsSessionStateLock || flags == kWtsSessionStateUnlock))
            flags = flags == kWtsSessionStateLock ? kWtsSessionStateUnlock : kWtsSessionStateLock;
        report.lock = flags == kWtsSessionStateLock     ? SessionLockFlag::Locked
                      : flags == kWtsSessionStateUnlock ? SessionLockFlag::Unlocked
                                                        : SessionLockFlag::Unknown;
        return report;
    }
    bool InputDesktopOpens() const override {
        // Only the success of opening counts; the desktop is neither switched to nor kept.
        const DesktopHandle desktop(OpenInputDesktop(0, FALSE, DESKTOP_SWITCHDESKTOP));
        return static_cast<bool>(desktop);
    }
};

}  // namespace

// The instance is built on the first call and lives until the program exits, so callers may keep
// the reference. The three functions below work the same way.
const UserNotificationSource& SystemUserNotification() {
    static const Win32UserNotification source;
    return source;
}

const ForegroundWindowSource& SystemForegroundWindows() {
    static const Win32ForegroundWindows source;
    return source;
}

const PowerSource& SystemPower() {
    static const Win32Power source;
    return source;
}

const SessionSource& SystemSession() {
    static const Win32Session source;
    return source;
}

}  // namespace kyrc
