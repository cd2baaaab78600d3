#include "settings/reg_ini.h"

#include "core/errors.h"

namespace kyrc {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

[[noreturn]] void Fail(const char* pattern, const std::string& arg) {
    throw ERegistryException(FormatMessage1(pattern, arg));
}

constexpr const char* kBadType = "'%s' のデータ型が不正です";
constexpr const char* kReadFailed = "'%s' の取得に失敗しました";
constexpr const char* kCreateFailed = "キー %s の作成に失敗しました";
constexpr const char* kWriteFailed = "'%s' の設定に失敗しました";

}  // namespace

int32_t StrToIntDef(const std::string& text, int32_t def) {
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    if (i == text.size()) return def;
    const bool hex_dollar = text[i] == '$';
    const bool hex_0x = text[i] == '0' && i + 1 < text.size() && (text[i + 1] | 0x20) == 'x';
    if (hex_dollar || hex_0x) {
        i += hex_dollar ? 1 : 2;
        if (i == text.size()) return def;
        uint64_t value = 0;
        for (; i < text.size(); ++i) {
            const int d = HexDigit(text[i]);
            if (d < 0) return def;
            value = value * 16 + static_cast<unsigned>(d);
            if (value > 0xFFFFFFFFu) return def;
        }
        return static_cast<int32_t>(static_cast<uint32_t>(value));
    }
    bool negative = false;
    if (text[i] == '-' || text[i] == '+') {
        negative = text[i] == '-';
        ++i;
    }
    if (i == text.size()) return def;
    int64_t value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return def;
        value = value * 10 + (text[i] - '0');
        if (value > 2147483648LL) return def;
    }
    if (negative) value = -value;
    if (value > 2147483647LL) return def;
    return static_cast<int32_t>(value);
}

RegIniFile::RegIniFile(Registry& registry, std::string key)
    : registry_(registry), key_(std::move(key)) {
    open_ = registry_.CreateKey(key_);
    writable_ = open_ != nullptr;
    if (!open_) open_ = registry_.OpenKey(key_, RegAccess::Read);
}

RegIniFile::~RegIniFile() = default;

std::string RegIniFile::ReadString(const std::string& section, const std::string& name,
                                   const std::string& def) const {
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
            Fail(kReadFailed, name);
        case ReadStatus::Ok:
            break;
    }
    if (value.data.empty()) return std::string();
    if (value.type != regtype::kSz && value.type != regtype::kExpandSz) Fail(kBadType, name);
    return StringFromData(value.data);
}

int32_t RegIniFile::ReadInteger(const std::string& section, const std::string& name,
                                int32_t def) const {
    const std::string text = ReadString(section, name, std::string());
    return StrToIntDef(text, def);
}

bool RegIniFile::ReadBool(const std::string& section, const std::string& name, bool def) const {
    return ReadInteger(section, name, def ? 1 : 0) != 0;
}

void RegIniFile::WriteString(const std::string& section, const std::string& name,
                             const std::string& value) {
    std::unique_ptr<RegistryKey> opened;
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
