/*
 * Looks for a running screen saver in two stages. A window of the saver class that passes
 * IsSaverWindow settles it on every platform. Failing that, the platform id picks one test: the
 * active window's module file, the foreground window's process looked up in a snapshot, or the
 * opening of the saver's desktop.
 */
#include "watchers/ssdetect.h"

#include "core/paths.h"
#include "core/text.h"
#include "watchers/toolhelp.h"

namespace kyrc {

const char* const kSaverWindowClass = "WindowsScreenSaverClass";
const char* const kSaverDesktop = "screen-saver";

bool IsSaverFile(const std::string& file_name) {
    // The extension with its dot already takes four characters, so a shorter name cannot match.
    if (file_name.size() < 4) return false;
    return SameTextAscii(ExtractFileExt(file_name), ".SCR");
}

bool TSsdetect::IsScreenSaverRunning() const {
    try {
        if (IsSaverWindow(platform_.FindWindowOfClass(kSaverWindowClass))) return true;
        switch (platform_.PlatformId()) {
            case kPlatformWin32s: return CheckActiveModule();
            case kPlatformWindows: return CheckForegroundProcess();
            case kPlatformNt: return CheckSaverDesktop();
            default: return false;
        }
    } catch (...) {
        return false;  // a failing query is no screen saver
    }
}

bool TSsdetect::IsSaverWindow(WindowHandle window) const {
    if (!windows_.Exists(window)) return false;
    // One of the three is enough, so the size is measured only for a child window that is not
    // topmost.
    return !windows_.HasParent(window) || windows_.IsTopmost(window) || CoversFullScreen(window);
}

bool TSsdetect::CoversFullScreen(WindowHandle window) const {
    if (!windows_.IsVisible(window) || windows_.IsMinimized(window)) return false;
    const ScreenSize size = windows_.FullScreenSize();
    Rect rect;
    return windows_.ReadRect(window, rect) && CoversArea(rect, size);
}

bool TSsdetect::CheckActiveModule() const {
    const WindowHandle window = platform_.ActiveWindow();
    if (!IsSaverWindow(window)) return false;
    return IsSaverFile(platform_.WindowModuleFileName(window));
}

bool TSsdetect::CheckForegroundProcess() const {
    const WindowHandle window = platform_.ForegroundWindow();
    if (!IsSaverWindow(window)) return false;
    TToolHelp tool_help(platform_.BindToolHelp());
    ProcessEntry entry;
    ProcessSnapshot snapshot = tool_help.FirstProcess(entry);
    if (!snapshot) return false;
    const std::uint32_t pid = platform_.WindowProcessId(window);
    do {
        // The entry with the window's process id decides alone; the walk does not go on when its
        // file is no saver.
        if (entry.process_id == pid) return IsSaverFile(entry.exe_file);
    } while (tool_help.NextProcess(snapshot, entry));
    return false;
}

bool TSsdetect::CheckSaverDesktop() const {
    // Every result but Failed counts as a running saver.
    return platform_.OpenNamedDesktop(kSaverDesktop) != DesktopOpen::Failed;
}

}  // namespace kyrc
