/*
 * Reads and writes text, integers and flags as string values under one registry key and its
 * sections. The typed methods go through ReadString and WriteString, which hold the rules for
 * types, missing values and errors. The key itself stays open for section "", while a named
 * section is opened for a single access.
 */
#include "settings/reg_ini.h"

#include "core/errors.h"

namespace kyrc {

namespace {

[[noreturn]] void Fail(const char* pattern, const std::string& arg) {
    throw ERegistryException(FormatMessage1(pattern, arg));
}

constexpr const char* kBadType = "'%s' のデータ型が不正です";
constexpr const char* kReadFailed = "'%s' の取得に失敗しました";
constexpr const char* kCreateFailed = "キー %s の作成に失敗しました";
constexpr const char* kWriteFailed = "'%s' の設定に失敗しました";
constexpr const char* kZeroInText = "'%s' の文字列の途中に NUL 文字があります";

// REG_SZ data whose text goes on after a zero character (zeros at its end are no text).
bool HasZeroInside(const std::vector<uint8_t>& data) {
    // Steps through two-byte characters and leaves out an odd last byte. The characters A, 0, B
    // give true at B; A, 0, 0 gives false.
    bool zero = false;
    for (size_t i = 0; i + 1 < data.size(); i += 2) {
        const bool now_zero = data[i] == 0 && data[i + 1] == 0;
        if (zero && !now_zero) return true;
        zero = zero || now_zero;
    }
    return false;
}

// Values of one name stand in several sections, so a read error names the section too.
std::string ValueLabel(const std::string& section, const std::string& name) {
    return section.empty() ? name : section + "\\" + name;
}

}  // namespace

RegIniFile::RegIniFile(Registry& registry, std::string key)
    : registry_(registry), key_(std::move(key)) {
    open_ = registry_.CreateKey(key_);
    // Noted before the fallback below, since afterwards a non-null open_ no longer means that the
    // key takes writes.
    writable_ = open_ != nullptr;
    if (!open_) open_ = registry_.OpenKey(key_, RegAccess::Read);
}

RegIniFile::~RegIniFile() = default;

std::string RegIniFile::ReadString(const std::string& section, const std::string& name,
                                   const std::string& def) const {
    // Owns a section's key until the return; key merely points to it or to open_.
    std::unique_ptr<RegistryKey> opened;
    const RegistryKey* key = open_.get();
    if (!section.empty()) {
        opened = registry_.OpenKey(JoinKey(key_, section), RegAccess::Read);
        key = opened.get();
    }
    if (!key) return def;
    RegValue value;
    switch (key->ReadValue(name, value)) {
        case ReadStatus::Missing:
            return def;
        case ReadStatus::Failed:
            Fail(kReadFailed, ValueLabel(section, name));
        case ReadStatus::Ok:
            break;
    }
    // Tested before the type, so that empty data of a foreign type is empty text and no error.
    if (value.data.empty()) return std::string();
    if (value.type != regtype::kSz && value.type != regtype::kExpandSz)
        Fail(kBadType, ValueLabel(section, name));
    if (HasZeroInside(value.data)) Fail(kZeroInText, ValueLabel(section, name));
    return StringFromData(value.data);
}

int32_t RegIniFile::ReadInteger(const std::string& section, const std::string& name,
                                int32_t def) const {
    // The empty default does not convert, so a missing value ends in def just as unreadable digits
    // do: "12" gives 12, "abc" gives def.
    const std::string text = ReadString(section, name, std::string());
    return StrToIntDef(text, def);
}

bool RegIniFile::ReadBool(const std::string& section, const std::string& name, bool def) const {
    return ReadInteger(section, name, def ? 1 : 0) != 0;
}

void RegIniFile::WriteString(const std::string& section, const std::string& name,
                             const std::string& value) {
    std::unique_ptr<RegistryKey> opened;
    // Null when the key could be opened just for reading, which makes a write to section "" fail
    // below. A named section is created by itself and does not depend on writable_.
    RegistryKey* key = writable_ ? open_.get() : nullptr;
    if (!section.empty()) {
        opened = registry_.CreateKey(JoinKey(key_, section));
        if (!opened) Fail(kCreateFailed, section);
        key = opened.get();
    } else if (!key) {
        Fail(kCreateFailed, key_);
    }
    if (!key->WriteValue(RegValue{name, regtype::kSz, StringData(value)})) Fail(kWriteFailed, name);
}

void RegIniFile::WriteInteger(const std::string& section, const std::string& name, int32_t value) {
    WriteString(section, name, std::to_string(value));
}

void RegIniFile::WriteBool(const std::string& section, const std::string& name, bool value) {
    WriteString(section, name, value ? "1" : "0");
}

}  // namespace kyrc
