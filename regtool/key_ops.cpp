/*
 * Moves, deletes and probes whole key trees through the Registry interface. A move is a recursive
 * copy followed by one delete of the source, so the source outlives any failure on the way. Copy
 * and move failures leave as exceptions, while DeleteKey hands its result back as a bool.
 */
#include "regtool/key_ops.h"

#include <vector>

#include "core/errors.h"

namespace kyrc {

namespace {

// Call it straight after the failed registry call: the reason appended is whatever error the
// registry reports last.
[[noreturn]] void Fail(const Registry& registry, const std::string& what) {
    std::string text = what;
    const std::string reason = registry.LastErrorText();
    if (!reason.empty()) text += reason;
    throw ERegistryException(text);
}

std::string ValueLabel(const std::string& name) { return name.empty() ? "(既定)" : name; }

void CopyTree(Registry& registry, const std::string& source, const std::string& destination) {
    auto from = registry.OpenKey(source, RegAccess::Read);
    if (!from) Fail(registry, "キー " + FullKeyName(source) + " を開けませんでした。");
    auto to = registry.CreateKey(destination);
    if (!to) Fail(registry, "キー " + FullKeyName(destination) + " を作成できませんでした。");

    std::vector<RegValue> values;
    if (!from->EnumValues(values))
        Fail(registry, "キー " + FullKeyName(source) + " の値を読み取れませんでした。");
    for (const auto& value : values) {
        if (!to->WriteValue(value)) {
            Fail(registry, "キー " + FullKeyName(destination) + " の値 '" +
                               ValueLabel(value.name) + "' を書き込めませんでした。");
        }
    }

    std::vector<std::string> subkeys;
    if (!from->EnumSubKeys(subkeys))
        Fail(registry, "キー " + FullKeyName(source) + " のサブキーを読み取れませんでした。");
    // Both keys are released before the recursion, so open keys do not pile up with the depth of
    // the tree.
    from.reset();
    to.reset();
    for (const auto& name : subkeys)
        CopyTree(registry, JoinKey(source, name), JoinKey(destination, name));
}

}  // namespace

std::string FullKeyName(const std::string& path) { return JoinKey("HKEY_CURRENT_USER", path); }

bool KeyExists(Registry& registry, const std::string& path) {
    return registry.OpenKey(path, RegAccess::Full) || registry.OpenKey(path, RegAccess::Read);
}

void MoveKey(Registry& registry, const std::string& source, const std::string& destination) {
    CopyTree(registry, source, destination);
    // Reached only when CopyTree returned without throwing; a failure here leaves both trees in
    // place.
    if (!registry.DeleteTree(source)) {
        Fail(registry, "キー " + FullKeyName(source) +
                           " は複写しましたが、削除できませんでした。");
    }
}

bool DeleteKey(Registry& registry, const std::string& path) {
    return registry.DeleteTree(path);
}

}  // namespace kyrc
