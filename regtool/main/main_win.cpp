// KyrcReg: moves the predecessor's settings into place or deletes either product's settings.
#include "platform/registry_win.h"
#include "regtool/console_win.h"
#include "regtool/reg_tool.h"

int wmain() {
    kyrc::Win32Registry registry;
    kyrc::Win32Console console;
    return kyrc::RunRegTool(registry, console);
}
