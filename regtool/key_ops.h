// Whole-key operations of the tool: presence, move and delete of a key tree.
#pragma once

#include <string>

#include "core/registry.h"

namespace kyrc {

// Present when the key opens for full access or, failing that, for reading.
bool KeyExists(Registry& registry, const std::string& path);

// Copies the source tree into the destination (created with its parents): every value with
// its exact type and bytes, empty ones included, the unnamed default first; every subkey to
// any depth. Deletes the source only after the whole copy succeeded. Throws
// ERegistryException naming the key or value on any failure; what was copied stays.
void MoveKey(Registry& registry, const std::string& source, const std::string& destination);

// Deletes the key with everything beneath it.
bool DeleteKey(Registry& registry, const std::string& path);

// The key as the user reads it in messages: "HKEY_CURRENT_USER\...".
std::string FullKeyName(const std::string& path);

}  // namespace kyrc
