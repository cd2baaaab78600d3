// A registry in memory for tests, case-insensitive like the real one, with failures on demand.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/registry.h"

namespace kyrc {

class MemoryRegistry : public Registry {
public:
    MemoryRegistry();
    ~MemoryRegistry() override;

    std::unique_ptr<RegistryKey> OpenKey(const std::string& path, RegAccess access) override;
    std::unique_ptr<RegistryKey> CreateKey(const std::string& path) override;
    bool DeleteTree(const std::string& path) override;
    std::string LastErrorText() const override;

    bool KeyExists(const std::string& path) const;

    // Failures on demand; paths and names compare without regard to case.
    void DenyFullAccess(const std::string& path);      // opens for reading only
    void DenyOpen(const std::string& path);            // no open at all
    void FailCreate(const std::string& path);          // CreateKey of this key fails
    void FailWrite(const std::string& path, const std::string& name);  // writes and deletes
    void FailRead(const std::string& path, const std::string& name);
    void FailDelete(const std::string& path);          // DeleteTree of it (or a parent) fails

    struct Node;

private:
    Node* Find(const std::string& path) const;
    std::unique_ptr<Node> root_;
    std::set<std::string> deny_full_, deny_open_, fail_create_, fail_delete_;
    std::set<std::pair<std::string, std::string>> fail_write_, fail_read_;
    std::string last_error_;
    friend class MemoryKey;
};

}  // namespace kyrc
