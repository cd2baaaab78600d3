/*
 * Packs a key and its modifiers into 16 bits, turns them into hotkey registration flags, and
 * writes them as text. There are two text forms: KeyName and ShortCutToText use the US names with
 * Shift first, KeyCaption and ShortCutCaption the Japanese captions with Ctrl first. Both work out
 * letters, digits and function keys from the code itself, then search a table, and fall back to
 * the code in hex. The functions share no changing state, so they can be called in any order.
 */
#include "core/shortcut.h"

#include <cstdio>

namespace kyrc {

namespace {

struct NamedKey {
    unsigned key;
    const char* name;
};

// Names of the keys that are neither letters, digits nor function keys (US layout).
const NamedKey kNamedKeys[] = {
    {0x03, "Break"},     {0x08, "BkSp"},      {0x09, "Tab"},       {0x0C, "Clear"},
    {0x0D, "Enter"},     {0x13, "Pause"},     {0x14, "Caps Lock"}, {0x1B, "Esc"},
    {0x20, "Space"},     {0x21, "PgUp"},      {0x22, "PgDn"},      {0x23, "End"},
    {0x24, "Home"},      {0x25, "Left"},      {0x26, "Up"},        {0x27, "Right"},
    {0x28, "Down"},      {0x2C, "Prnt Scrn"}, {0x2D, "Ins"},       {0x2E, "Del"},
    {0x5D, "Application"},
    {0x6A, "Num *"},     {0x6B, "Num +"},     {0x6D, "Num -"},     {0x6E, "Num Del"},
    {0x6F, "Num /"},     {0x90, "Num Lock"},  {0x91, "Scroll Lock"},
    {0xBA, ";"},         {0xBB, "="},         {0xBC, ","},         {0xBD, "-"},
    {0xBE, "."},         {0xBF, "/"},         {0xC0, "`"},         {0xDB, "["},
    {0xDC, "\\"},        {0xDD, "]"},         {0xDE, "'"},
};

// The keys of a Japanese (106/109) keyboard by their captions; the letters, digits and
// function keys need none.
// clang-format off
const NamedKey kKeyCaptions[] = {
    {0x03, "Break"},        {0x08, "BackSpace"},   {0x09, "Tab"},
    {0x0C, "Clear"},        {0x0D, "Enter"},       {0x13, "Pause"},
    {0x14, "Caps Lock"},    {0x15, "カタカナ ひらがな"}, {0x19, "半角/全角"},
    {0x1B, "Esc"},          {0x1C, "変換"},        {0x1D, "無変換"},
    {0x20, "スペース"},     {0x21, "Page Up"},     {0x22, "Page Down"},
    {0x23, "End"},          {0x24, "Home"},        {0x25, "←"},
    {0x26, "↑"},            {0x27, "→"},           {0x28, "↓"},
    {0x2C, "Print Screen"}, {0x2D, "Insert"},      {0x2E, "Delete"},
    {0x5D, "アプリケーション"},
    {0x6A, "テンキー *"},   {0x6B, "テンキー +"},  {0x6D, "テンキー -"},
    {0x6E, "テンキー ."},   {0x6F, "テンキー /"},  {0x90, "Num Lock"},
    {0x91, "Scroll Lock"},
    {0xBA, ":"},            {0xBB, ";"},           {0xBC, ","},
    {0xBD, "-"},            {0xBE, "."},           {0xBF, "/"},
    {0xC0, "@"},            {0xDB, "["},           {0xDC, "¥"},
    {0xDD, "]"},            {0xDE, "^"},           {0xE2, "\\"},
    {0xF0, "英数"},         {0xF2, "カタカナ ひらがな"}, {0xF3, "半角/全角"},
    {0xF4, "半角/全角"},
};
// clang-format on

std::string KeyCode(unsigned key) {
    // Sixteen bytes hold even the longest 32-bit code, "0xFFFFFFFF", with its zero.
    char code[16];
    std::snprintf(code, sizeof code, "0x%02X", key);
    return code;
}

}  // namespace

TShortCut ShortCut(unsigned key, bool shift, bool ctrl, bool alt) {
    // The mask keeps a large key code from spilling into the modifier bits. Ctrl+Alt+P is 0x50 |
    // 0x4000 | 0x8000 = 0xC050.
    unsigned value = key & 0x1FFF;
    if (shift) value |= scShift;
    if (ctrl) value |= scCtrl;
    if (alt) value |= scAlt;
    return static_cast<TShortCut>(value);
}

unsigned ShortCutKey(TShortCut shortcut) {
    return shortcut & ~static_cast<unsigned>(scShift | scCtrl | scAlt);
}

unsigned HotkeyModifiers(TShortCut shortcut) {
    unsigned mods = 0;
    // The flags stand in the opposite order to the shortcut's bits, so each is mapped by itself
    // and a plain shift would not do: 0xC050 gives 0x0003, Alt and Control.
    if (shortcut & scShift) mods |= kModShift;
    if (shortcut & scCtrl) mods |= kModControl;
    if (shortcut & scAlt) mods |= kModAlt;
    return mods;
}

bool IsGlobalShortCut(TShortCut shortcut) {
    return ShortCutKey(shortcut) != 0 && (shortcut & (scCtrl | scAlt)) != 0;
}

std::string KeyName(unsigned key) {
    if (key == 0) return std::string();
    // The virtual-key codes of digits and capital letters equal their ASCII codes.
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z'))
        return std::string(1, static_cast<char>(key));
    // Number pad digits get the same name as the main ones: 0x65 and 0x35 both give "5".
    // KeyCaption tells them apart.
    if (key >= 0x60 && key <= 0x69) return std::string(1, static_cast<char>('0' + key - 0x60));
    // 0x70 is F1, so 0x74 - 0x6F = 5 gives "F5"; the range ends at F24.
    if (key >= 0x70 && key <= 0x87) return "F" + std::to_string(key - 0x6F);
    for (const NamedKey& k : kNamedKeys)
        if (k.key == key) return k.name;
    return KeyCode(key);
}

std::string KeyCaption(unsigned key) {
    if (key == 0) return std::string();
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z'))
        return std::string(1, static_cast<char>(key));
    if (key >= 0x60 && key <= 0x69)
        return "テンキー " + std::string(1, static_cast<char>('0' + key - 0x60));
    if (key >= 0x70 && key <= 0x87) return "F" + std::to_string(key - 0x6F);
    // A code may have another caption here than in KeyName, because the layouts differ: 0xBA is
    // ":" here and ";" there.
    for (const NamedKey& k : kKeyCaptions)
        if (k.key == key) return k.name;
    return KeyCode(key);
}

std::string ModifierCaption(TShortCut shortcut, const char* joiner) {
    std::string text;
    if (shortcut & scCtrl) text += std::string("Ctrl") + joiner;
    if (shortcut & scShift) text += std::string("Shift") + joiner;
    if (shortcut & scAlt) text += std::string("Alt") + joiner;
    // The joiner also follows the last modifier, so ShortCutCaption can append the key directly.
    return text;
}

std::string ShortCutCaption(TShortCut shortcut, const char* joiner) {
    const std::string key = KeyCaption(shortcut & 0xFF);
    // Without a key the modifiers are dropped as well, so no text ends in a dangling joiner.
    if (key.empty()) return std::string();
    return ModifierCaption(shortcut, joiner) + key;
}

std::string ShortCutToText(TShortCut shortcut) {
    const std::string name = KeyName(shortcut & 0xFF);
    if (name.empty()) return std::string();
    std::string text;
    // The order differs from ModifierCaption: 0x6050 reads "Shift+Ctrl+P" here and "Ctrl + Shift +
    // P" from ShortCutCaption.
    if (shortcut & scShift) text += "Shift+";
    if (shortcut & scCtrl) text += "Ctrl+";
    if (shortcut & scAlt) text += "Alt+";
    return text + name;
}

}  // namespace kyrc
