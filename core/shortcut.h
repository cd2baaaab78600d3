// TShortCut: a key combination in 16 bits, the virtual-key code in the low bits and one bit
// each for Shift, Ctrl and Alt. 0 means no key.
#pragma once

#include <cstdint>
#include <string>

namespace kyrc {

using TShortCut = std::uint16_t;

constexpr TShortCut scShift = 0x2000;
constexpr TShortCut scCtrl = 0x4000;
constexpr TShortCut scAlt = 0x8000;

// The modifier flags of the system's hotkey registration (the Windows key is never used).
constexpr unsigned kModAlt = 0x0001;
constexpr unsigned kModControl = 0x0002;
constexpr unsigned kModShift = 0x0004;

TShortCut ShortCut(unsigned key, bool shift, bool ctrl, bool alt);

// The virtual-key part: the shortcut without its three modifier bits.
unsigned ShortCutKey(TShortCut shortcut);

// The hotkey modifier flags for the shortcut's Shift, Ctrl and Alt bits.
unsigned HotkeyModifiers(TShortCut shortcut);

// Whether a system-wide hotkey may take the combination: a key with Ctrl or Alt. A plain key
// or one with Shift alone is someone's typing.
bool IsGlobalShortCut(TShortCut shortcut);

// The key's name: "A", "5", "F5", "Enter", "PgUp", "Num *" ...; "" for no key. A key without a
// name is written as its code, "0xE8".
std::string KeyName(unsigned key);

// "Shift+", "Ctrl+", "Alt+" in that order, then the key's name ("Ctrl+Alt+P"); "" for 0.
std::string ShortCutToText(TShortCut shortcut);

// The key as the program shows it to the user, with the names of a Japanese keyboard:
// "F", "F5", "スペース", "←", "Page Up", "テンキー 5", "変換" ...; "" for no key. A key without
// a name is written as its code, "0xE8".
std::string KeyCaption(unsigned key);

// The shortcut as the program shows it: "Ctrl", "Shift", "Alt" in that order, then the key's
// caption, joined by joiner: "Ctrl + Alt + F" in a hotkey field, "Ctrl+Alt+F" in a menu
// (joiner "+"). "" for no key.
std::string ShortCutCaption(TShortCut shortcut, const char* joiner = " + ");
// Its modifiers alone, each followed by joiner: "Ctrl + Alt + " (a key being typed).
std::string ModifierCaption(TShortCut shortcut, const char* joiner = " + ");

}  // namespace kyrc
