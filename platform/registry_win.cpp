/*
 * Reads, writes, enumerates and deletes registry keys and values below one root key. Win32Registry
 * opens or creates a key and returns it as a Win32RegistryKey, which does the work on values and
 * subkeys. Both store status codes in the registry's last_error_, from which LastErrorText makes
 * its message, so the text belongs to the latest call that stored one, whichever key made it.
 */
#include "platform/registry_win.h"

#include "platform/text_win.h"

namespace kyrc {

// Holds a reference to the registry that made it, so it must not outlive that Win32Registry.
class Win32RegistryKey : public RegistryKey {
public:
    Win32RegistryKey(const Win32Registry& owner, RegKeyHandle key)
        : owner_(owner), key_(std::move(key)) {}

    ReadStatus ReadValue(const std::string& name, RegValue& value) const override {
        const std::wstring wname = Widen(name);
        DWORD type = 0;
        DWORD size = 0;
        // A null buffer asks only for the size. A value missing here is an ordinary answer and
        // leaves last_error_ alone.
        LONG rc = RegQueryValueExW(key_.Get(), wname.c_str(), nullptr, &type, nullptr, &size);
        if (rc == ERROR_FILE_NOT_FOUND) return ReadStatus::Missing;
        std::vector<uint8_t> data;
        // The size may grow between the two calls; ask again until it fits.
        while (rc == ERROR_SUCCESS || rc == ERROR_MORE_DATA) {
            // After ERROR_MORE_DATA size holds the larger need, so each round allocates what the
            // last one asked for.
            data.resize(size);
            rc = RegQueryValueExW(key_.Get(), wname.c_str(), nullptr, &type,
                                  data.empty() ? nullptr : data.data(), &size);
            if (rc == ERROR_SUCCESS) {
                // The value may also have shrunk since it was measured; this trims the buffer to
                // the bytes really read.
                data.resize(size);
                value.name = name;
                value.type = type;
                value.data = std::move(data);
                return ReadStatus::Ok;
            }
        }
        owner_.last_error_ = rc;
        return rc == ERROR_FILE_NOT_FOUND ? ReadStatus::Missing : ReadStatus::Failed;
    }

    bool WriteValue(const RegValue& value) override {
        const std::wstring wname = Widen(value.name);
        const LONG rc = RegSetValueExW(key_.Get(), wname.c_str(), 0, value.type,
                                       value.data.empty() ? nullptr : value.data.data(),
                                       static_cast<DWORD>(value.data.size()));
        owner_.last_error_ = rc;
        return rc == ERROR_SUCCESS;
    }

    bool DeleteValue(const std::string& name) override {
        const LONG rc = RegDeleteValueW(key_.Get(), Widen(name).c_str());
        owner_.last_error_ = rc;
        // A value that was not there counts as deleted, though last_error_ still records
        // ERROR_FILE_NOT_FOUND.
        return rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND;
    }

    bool EnumValues(std::vector<RegValue>& values) const override {
        values.clear();
        DWORD count = 0, max_name = 0, max_data = 0;
        LONG rc = RegQueryInfoKeyW(key_.Get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                   &count, &max_name, &max_data, nullptr, nullptr);
        if (rc != ERROR_SUCCESS) {
            owner_.last_error_ = rc;
            return false;
        }
        // Named values are collected apart from the unnamed default one, so the default can go
        // first in the result whatever place the system lists it in.
        std::vector<RegValue> named;
        bool has_default = false;
        RegValue unnamed;
        for (DWORD i = 0;; ++i) {
            // max_name leaves out the terminator, so a longest name of 5 characters needs a buffer
            // of 6. On success name_len is 5 again, and the resize below drops the terminator.
            std::wstring name(max_name + 1, L'\0');
            std::vector<uint8_t> data(max_data);
            DWORD name_len = static_cast<DWORD>(name.size());
            DWORD data_len = static_cast<DWORD>(data.size());
            DWORD type = 0;
            rc = RegEnumValueW(key_.Get(), i, &name[0], &name_len, nullptr, &type,
                               data.empty() ? nullptr : data.data(), &data_len);
            if (rc == ERROR_NO_MORE_ITEMS) break;
            if (rc == ERROR_MORE_DATA) {
                // A value grew meanwhile: measure again and retry this index.
                RegQueryInfoKeyW(key_.Get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                 nullptr, &max_name, &max_data, nullptr, nullptr);
                // The extra unit gives both buffers some room beyond the new measurements.
                max_name += 1;
                max_data += 1;
                // Cancels the ++i of the loop. At index 0 the unsigned value wraps to its maximum
                // and the increment brings it back to 0.
                --i;
                continue;
            }
            if (rc != ERROR_SUCCESS) {
                owner_.last_error_ = rc;
                // values is still empty here, because results are moved into it only after a
                // complete walk.
                return false;
            }
            name.resize(name_len);
            data.resize(data_len);
            RegValue v{Narrow(name), type, std::move(data)};
            if (v.name.empty()) {
                has_default = true;
                unnamed = std::move(v);
            } else {
                named.push_back(std::move(v));
            }
        }
        if (has_default) values.push_back(std::move(unnamed));
        for (auto& v : named) values.push_back(std::move(v));
        return true;
    }

    bool EnumSubKeys(std::vector<std::string>& names) const override {
        names.clear();
        for (DWORD i = 0;; ++i) {
            // Key names have at most 255 characters, so 256 leaves room for the terminator. len
            // must be set again on each round, as the call overwrites it with the length found.
            wchar_t name[256];
            DWORD len = 256;
            const LONG rc = RegEnumKeyExW(key_.Get(), i, name, &len, nullptr, nullptr, nullptr, nullptr);
            if (rc == ERROR_NO_MORE_ITEMS) return true;
            if (rc != ERROR_SUCCESS) {
                owner_.last_error_ = rc;
                // Unlike EnumValues, this leaves the names gathered before the failure in the
                // list.
                return false;
            }
            names.push_back(Narrow(std::wstring(name, len)));
        }
    }

private:
    const Win32Registry& owner_;
    RegKeyHandle key_;
};

std::unique_ptr<RegistryKey> Win32Registry::OpenKey(const std::string& path, RegAccess access) {
    HKEY key = nullptr;
    const REGSAM sam = access == RegAccess::Full ? KEY_ALL_ACCESS : KEY_READ;
    const LONG rc = RegOpenKeyExW(root_, Widen(path).c_str(), 0, sam, &key);
    // Stored on success too, so an earlier error does not linger after a key has opened.
    last_error_ = rc;
    if (rc != ERROR_SUCCESS) return nullptr;
    return std::make_unique<Win32RegistryKey>(*this, RegKeyHandle(key));
}

std::unique_ptr<RegistryKey> Win32Registry::CreateKey(const std::string& path) {
    HKEY key = nullptr;
    // Opens the key when it already exists, and makes missing parents along the path.
    const LONG rc = RegCreateKeyExW(root_, Widen(path).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                    KEY_ALL_ACCESS, nullptr, &key, nullptr);
    last_error_ = rc;
    if (rc != ERROR_SUCCESS) return nullptr;
    return std::make_unique<Win32RegistryKey>(*this, RegKeyHandle(key));
}

namespace {

// Deletes the subkeys of key, depth first (RegDeleteTreeW is missing on the oldest systems
// and this keeps the order of deletion under our control).
LONG DeleteChildren(HKEY key) {
    for (;;) {
        wchar_t name[256];
        DWORD len = 256;
        // Index 0 is right every time: the subkey found there is deleted before the next round, so
        // the following one moves up. Any failure must therefore return, or the loop would meet
        // the same subkey forever.
        LONG rc = RegEnumKeyExW(key, 0, name, &len, nullptr, nullptr, nullptr, nullptr);
        if (rc == ERROR_NO_MORE_ITEMS) return ERROR_SUCCESS;
        if (rc != ERROR_SUCCESS) return rc;
        HKEY child = nullptr;
        rc = RegOpenKeyExW(key, name, 0, KEY_ALL_ACCESS, &child);
        if (rc != ERROR_SUCCESS) return rc;
        RegKeyHandle guard(child);
        // RegDeleteKeyW refuses a key that still has subkeys, so the child is emptied first.
        rc = DeleteChildren(child);
        if (rc != ERROR_SUCCESS) return rc;
        // Closed before the delete, because a key deleted while a handle is open goes away only
        // when the last handle closes.
        guard.Reset();
        rc = RegDeleteKeyW(key, name);
        if (rc != ERROR_SUCCESS) return rc;
    }
}

}  // namespace

bool Win32Registry::DeleteTree(const std::string& path) {
    HKEY key = nullptr;
    LONG rc = RegOpenKeyExW(root_, Widen(path).c_str(), 0, KEY_ALL_ACCESS, &key);
    if (rc == ERROR_SUCCESS) {
        RegKeyHandle guard(key);
        rc = DeleteChildren(key);
        guard.Reset();
        // The key itself goes only after all its subkeys did. A failure part way leaves the tree
        // partly deleted and reports the code that stopped it.
        if (rc == ERROR_SUCCESS) rc = RegDeleteKeyW(root_, Widen(path).c_str());
    }
    last_error_ = rc;
    return rc == ERROR_SUCCESS;
}

std::string Win32Registry::LastErrorText() const { return SystemErrorText(static_cast<unsigned long>(last_error_)); }

}  // namespace kyrc
