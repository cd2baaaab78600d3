// Starting the program at logon: the value "ZADAzirodo" under
// HKCU\Software\Microsoft\Windows\CurrentVersion\Run, as the installer writes it (the
// program's path in quotes). It is no value of the settings store: the value's presence is
// the setting.
#pragma once

#include <string>

#include "core/registry.h"

namespace kyrc {

constexpr const char* kRunKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr const char* kRunValueName = "ZADAzirodo";

class RunAtLogon {
public:
    explicit RunAtLogon(Registry& registry) : registry_(registry) {}

    // The value is there (whatever it holds).
    bool IsOn() const;
    // On: writes the value for program_path when there is none, and leaves one that is there
    // (the installer's). Off: deletes the value. Throws ERegistryException when the value
    // cannot be written or deleted.
    void Set(bool on, const std::string& program_path);

private:
    Registry& registry_;
};

}  // namespace kyrc
