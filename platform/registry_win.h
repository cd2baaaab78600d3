// The registry under HKEY_CURRENT_USER through the W API.
#pragma once

#include <windows.h>

#include "core/registry.h"

namespace kyrc {

// Owns one HKEY; closes it when destroyed.
class RegKeyHandle {
public:
    RegKeyHandle() = default;
    explicit RegKeyHandle(HKEY key) : key_(key) {}
    ~RegKeyHandle() { Reset(); }
    RegKeyHandle(RegKeyHandle&& other) noexcept : key_(other.Release()) {}
    RegKeyHandle& operator=(RegKeyHandle&& other) noexcept {
        if (this != &other) {
            Reset();
            key_ = other.Release();
        }
        return *this;
    }
    RegKeyHandle(const RegKeyHandle&) = delete;
    RegKeyHandle& operator=(const RegKeyHandle&) = delete;

    HKEY Get() const { return key_; }
    HKEY Release() {
        HKEY k = key_;
        key_ = nullptr;
        return k;
    }
    void Reset() {
        if (key_) RegCloseKey(key_);
        key_ = nullptr;
    }

private:
    HKEY key_ = nullptr;
};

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
