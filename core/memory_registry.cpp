/*
 * Keeps a tree of registry keys and values in memory and hands out key objects that work directly
 * on its nodes. Paths and names are compared without regard to ASCII case by upper-casing them,
 * while the spelling first given is kept for listing. Sets of paths and names make chosen
 * operations fail with an access error, checked at the moment of each call. Failures leave their
 * text in one shared string.
 */
#include "core/memory_registry.h"

#include <algorithm>

#include "core/text.h"

namespace kyrc {

// Nodes are held by pointer, so their addresses stay put while sibling keys come and go; open keys
// refer to them directly. DeleteTree destroys them, after which a key opened on one must not be
// used.
struct MemoryRegistry::Node {
    std::string name;
    std::vector<RegValue> values;                       // in the order they were first set
    std::map<std::string, std::unique_ptr<Node>> keys;  // by upper-case name
};

namespace {

constexpr const char* kAccessDenied = "アクセスが拒否されました。";

// Empty parts are dropped, so leading, trailing and doubled backslashes do not matter: "\A\\B\"
// gives A and B.
std::vector<std::string> SplitPath(const std::string& path) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : path) {
        if (c == '\\') {
            if (!part.empty()) parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty()) parts.push_back(part);
    return parts;
}

// The one form used for the failure sets and their look-ups: "Software\App" and "\SOFTWARE\app\"
// give the same text.
std::string Normal(const std::string& path) {
    std::string out;
    for (const auto& part : SplitPath(path)) out = JoinKey(out, UpperAscii(part));
    return out;
}

}  // namespace

class MemoryKey : public RegistryKey {
public:
    MemoryKey(MemoryRegistry& owner, MemoryRegistry::Node& node, std::string path, bool writable)
        : owner_(owner), node_(node), path_(Normal(path)), writable_(writable) {}

    // A failure set for the name wins even if the value does not exist: the result is Failed, not
    // Missing. The output is written only on Ok.
    ReadStatus ReadValue(const std::string& name, RegValue& value) const override {
        if (owner_.fail_read_.count({path_, UpperAscii(name)})) {
            owner_.last_error_ = kAccessDenied;
            return ReadStatus::Failed;
        }
        for (const auto& v : node_.values) {
            if (SameTextAscii(v.name, name)) {
                value = v;
                return ReadStatus::Ok;
            }
        }
        return ReadStatus::Missing;
    }

    bool WriteValue(const RegValue& value) override {
        if (!writable_ || owner_.fail_write_.count({path_, UpperAscii(value.name)})) {
            owner_.last_error_ = kAccessDenied;
            return false;
        }
        // An existing value keeps its place and the spelling of its name; only type and data are
        // replaced.
        for (auto& v : node_.values) {
            if (SameTextAscii(v.name, value.name)) {
                v.type = value.type;
                v.data = value.data;
                return true;
            }
        }
        node_.values.push_back(value);
        return true;
    }

    // Deleting a value that is not there succeeds. Failures set for writing apply to deletion as
    // well.
    bool DeleteValue(const std::string& name) override {
        if (!writable_ || owner_.fail_write_.count({path_, UpperAscii(name)})) {
            owner_.last_error_ = kAccessDenied;
            return false;
        }
        node_.values.erase(
            std::remove_if(node_.values.begin(), node_.values.end(),
                           [&](const RegValue& v) { return SameTextAscii(v.name, name); }),
            node_.values.end());
        return true;
    }

    // The default value, the one with an empty name, comes first; the others follow in the order
    // they were first set.
    bool EnumValues(std::vector<RegValue>& values) const override {
        values.clear();
        for (const auto& v : node_.values)
            if (v.name.empty()) values.push_back(v);
        for (const auto& v : node_.values)
            if (!v.name.empty()) values.push_back(v);
        return true;
    }

    // The order is that of the upper-case names, the map's keys, but each name is given as it was
    // spelled at creation.
    bool EnumSubKeys(std::vector<std::string>& names) const override {
        names.clear();
        for (const auto& entry : node_.keys) names.push_back(entry.second->name);
        return true;
    }

private:
    MemoryRegistry& owner_;
    MemoryRegistry::Node& node_;
    std::string path_;
    bool writable_;
};

MemoryRegistry::MemoryRegistry() : root_(std::make_unique<Node>()) {}
MemoryRegistry::~MemoryRegistry() = default;

// An empty path has no parts and gives the root.
MemoryRegistry::Node* MemoryRegistry::Find(const std::string& path) const {
    Node* node = root_.get();
    for (const auto& part : SplitPath(path)) {
        auto it = node->keys.find(UpperAscii(part));
        if (it == node->keys.end()) return nullptr;
        node = it->second.get();
    }
    return node;
}

bool MemoryRegistry::KeyExists(const std::string& path) const { return Find(path) != nullptr; }

std::unique_ptr<RegistryKey> MemoryRegistry::OpenKey(const std::string& path, RegAccess access) {
    Node* node = Find(path);
    const std::string key = Normal(path);
    // Denials match the exact path, not the keys below it. A missing key reports not found even
    // when its path is also denied.
    if (!node || deny_open_.count(key) || (access == RegAccess::Full && deny_full_.count(key))) {
        last_error_ = node ? kAccessDenied : "指定されたファイルが見つかりません。";
        return nullptr;
    }
    return std::make_unique<MemoryKey>(*this, *node, path, access == RegAccess::Full);
}

// Creates the missing keys along the path. If one fails midway, those made before it remain.
std::unique_ptr<RegistryKey> MemoryRegistry::CreateKey(const std::string& path) {
    Node* node = root_.get();
    std::string sofar;
    for (const auto& part : SplitPath(path)) {
        sofar = JoinKey(sofar, UpperAscii(part));
        auto& child = node->keys[UpperAscii(part)];
        if (!child) {
            // Tested only for a key that does not exist yet; one already there is opened despite
            // it.
            if (fail_create_.count(sofar)) {
                // The look-up above has already put an empty slot in the map. Left there, Find and
                // EnumSubKeys would follow a null pointer.
                node->keys.erase(UpperAscii(part));
                last_error_ = kAccessDenied;
                return nullptr;
            }
            child = std::make_unique<Node>();
            child->name = part;
        }
        node = child.get();
    }
    // The key is returned with full access, so either kind of denial refuses it. The check follows
    // the loop, so the key exists even when the call is refused.
    if (deny_open_.count(sofar) || deny_full_.count(sofar)) {
        last_error_ = kAccessDenied;
        return nullptr;
    }
    return std::make_unique<MemoryKey>(*this, *node, path, true);
}

bool MemoryRegistry::DeleteTree(const std::string& path) {
    const std::string key = Normal(path);
    for (const auto& denied : fail_delete_) {
        // One undeletable key, the given one or any below it, refuses the whole call before
        // anything is removed. The added backslash keeps "A\BC" from counting as below "A\B".
        if (denied == key || denied.rfind(key + "\\", 0) == 0) {
            last_error_ = kAccessDenied;
            return false;
        }
    }
    auto parts = SplitPath(path);
    // The root has no parent to be removed from, so it cannot be deleted.
    if (parts.empty()) return false;
    const std::string leaf = UpperAscii(parts.back());
    parts.pop_back();
    std::string parent;
    for (const auto& part : parts) parent = JoinKey(parent, part);
    Node* node = Find(parent);
    // Erasing the entry destroys its node and, through the owning pointers, the whole tree below.
    if (!node || node->keys.erase(leaf) == 0) {
        last_error_ = "指定されたファイルが見つかりません。";
        return false;
    }
    return true;
}

// Success does not clear the text, so it means something only right after a failed call.
std::string MemoryRegistry::LastErrorText() const { return last_error_; }

// The two open denials act when a key is opened or created, so keys already open keep their
// access. Read and write failures are looked up at every call and reach open keys too.
void MemoryRegistry::DenyFullAccess(const std::string& path) { deny_full_.insert(Normal(path)); }
void MemoryRegistry::DenyOpen(const std::string& path) { deny_open_.insert(Normal(path)); }
void MemoryRegistry::FailCreate(const std::string& path) { fail_create_.insert(Normal(path)); }
void MemoryRegistry::FailDelete(const std::string& path) { fail_delete_.insert(Normal(path)); }
void MemoryRegistry::FailWrite(const std::string& path, const std::string& name) {
    fail_write_.insert({Normal(path), UpperAscii(name)});
}
void MemoryRegistry::FailRead(const std::string& path, const std::string& name) {
    fail_read_.insert({Normal(path), UpperAscii(name)});
}

}  // namespace kyrc
