// Sections and values under one registry key, read and written as text (registry-ini access).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/registry.h"
#include "settings/int_text.h"

namespace kyrc {

// One open key with sections beneath it. A section "" is the key itself.
//
// Reading: a section that cannot be opened or a missing value gives the default; data of
// length 0 is the empty text; other data of a type other than REG_SZ/REG_EXPAND_SZ raises
// ERegistryException "'section\name' のデータ型が不正です", text that goes on after a zero
// character "'section\name' の文字列の途中に NUL 文字があります"; a value that exists but
// cannot be read raises "'section\name' の取得に失敗しました" (a value of the key itself:
// its bare name).
// Integers convert by StrToIntDef; a flag is an integer with default 1 or 0, true when not 0.
// Writing stores REG_SZ: the text, the integer in decimal, a flag as "1" or "0". A section
// that cannot be created raises "キー section の作成に失敗しました", a value that cannot be set
// "'name' の設定に失敗しました".
// Every access opens its section, does its one access and closes it again.
class RegIniFile {
public:
    // Opens the key, creating it (and its parents) when missing. When it can be neither
    // created nor opened for writing, it is opened for reading if possible; reads still work
    // and writes to the key itself raise the creation error.
    RegIniFile(Registry& registry, std::string key);
    ~RegIniFile();
    RegIniFile(const RegIniFile&) = delete;
    RegIniFile& operator=(const RegIniFile&) = delete;

    std::string ReadString(const std::string& section, const std::string& name,
                           const std::string& def) const;
    int32_t ReadInteger(const std::string& section, const std::string& name, int32_t def) const;
    bool ReadBool(const std::string& section, const std::string& name, bool def) const;

    void WriteString(const std::string& section, const std::string& name,
                     const std::string& value);
    void WriteInteger(const std::string& section, const std::string& name, int32_t value);
    void WriteBool(const std::string& section, const std::string& name, bool value);

private:
    Registry& registry_;
    std::string key_;
    std::unique_ptr<RegistryKey> open_;  // the key itself while this object lives
    bool writable_ = false;
};

}  // namespace kyrc
