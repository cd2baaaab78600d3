// The registry as the program sees it: keys under HKEY_CURRENT_USER, values with exact bytes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kyrc {

// Value types, numbered as the system numbers them.
namespace regtype {
constexpr uint32_t kNone = 0;
constexpr uint32_t kSz = 1;
constexpr uint32_t kExpandSz = 2;
constexpr uint32_t kBinary = 3;
constexpr uint32_t kDword = 4;
constexpr uint32_t kDwordBigEndian = 5;
constexpr uint32_t kLink = 6;
constexpr uint32_t kMultiSz = 7;
constexpr uint32_t kQword = 11;
}  // namespace regtype

struct RegValue {
    std::string name;  // "" is the key's unnamed default value
    uint32_t type = regtype::kNone;
    std::vector<uint8_t> data;

    bool operator==(const RegValue& other) const {
        return type == other.type && data == other.data && name == other.name;
    }
};

// Text values travel as UTF-16LE with a terminating zero, as the W API stores them.
std::vector<uint8_t> StringData(const std::string& utf8);
// Text of REG_SZ-like data: up to the first zero character.
std::string StringFromData(const std::vector<uint8_t>& data);

enum class RegAccess { Full, Read };
enum class ReadStatus { Ok, Missing, Failed };

// An open key; closed when destroyed.
class RegistryKey {
public:
    virtual ~RegistryKey() = default;
    virtual ReadStatus ReadValue(const std::string& name, RegValue& value) const = 0;
    virtual bool WriteValue(const RegValue& value) = 0;
    // Deletes the value; true also when there was none. A key that cannot delete says false.
    virtual bool DeleteValue(const std::string& name) {
        static_cast<void>(name);
        return false;
    }
    // The unnamed default value first when it is set, then the named ones.
    virtual bool EnumValues(std::vector<RegValue>& values) const = 0;
    virtual bool EnumSubKeys(std::vector<std::string>& names) const = 0;
};

// Paths are relative to HKEY_CURRENT_USER, parts separated by a backslash.
class Registry {
public:
    virtual ~Registry() = default;
    // nullptr when the key cannot be opened with that access.
    virtual std::unique_ptr<RegistryKey> OpenKey(const std::string& path, RegAccess access) = 0;
    // Opens the key, creating it and any missing parents; nullptr on failure.
    virtual std::unique_ptr<RegistryKey> CreateKey(const std::string& path) = 0;
    // Deletes the key with everything beneath it.
    virtual bool DeleteTree(const std::string& path) = 0;
    // The system's text for the last failed call, for error reports.
    virtual std::string LastErrorText() const = 0;
};

std::string JoinKey(const std::string& parent, const std::string& child);

}  // namespace kyrc
