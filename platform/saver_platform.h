// What the screen saver detector asks of the system, behind an interface for tests.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/process_snapshot.h"
#include "platform/window_system.h"

namespace kyrc {

// GetVersionEx platform identifiers.
constexpr int kPlatformWin32s = 0;
constexpr int kPlatformWindows = 1;  // the 95/98 family
constexpr int kPlatformNt = 2;

enum class DesktopOpen { Opened, AccessDenied, Failed };

// The rest of the system the detector looks at.
class SaverPlatform {
public:
    virtual ~SaverPlatform() = default;
    virtual WindowHandle FindWindowOfClass(const std::string& class_name) const = 0;
    virtual int PlatformId() const = 0;
    virtual WindowHandle ActiveWindow() const = 0;
    virtual WindowHandle ForegroundWindow() const = 0;
    // The file name of the module that made the window; "" when it has no instance handle.
    virtual std::string WindowModuleFileName(WindowHandle window) const = 0;
    virtual std::uint32_t WindowProcessId(WindowHandle window) const = 0;
    // The snapshot functions, null when they cannot be bound.
    virtual std::unique_ptr<ToolHelpFunctions> BindToolHelp() const = 0;
    // Opens the named desktop and closes it again.
    virtual DesktopOpen OpenNamedDesktop(const std::string& name) const = 0;
};

}  // namespace kyrc
