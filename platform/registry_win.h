// The registry under HKEY_CURRENT_USER through the W API.
#pragma once

#include <windows.h>

#include "core/registry.h"
#include "platform/handles_win.h"

namespace kyrc {

class Win32Registry : public Registry {
public:
    // root: HKEY_CURRENT_USER, or another open key for tests.
    explicit Win32Registry(HKEY root = HKEY_CURRENT_USER) : root_(root) {}

    std::unique_ptr<RegistryKey> OpenKey(const std::string& path, RegAccess access) override;
    std::unique_ptr<RegistryKey> CreateKey(const std::string& path) override;
    bool DeleteTree(const std::string& path) override;
    std::string LastErrorText() const override;

private:
    HKEY root_;
    mutable LONG last_error_ = ERROR_SUCCESS;
    friend class Win32RegistryKey;
};

}  // namespace kyrc
