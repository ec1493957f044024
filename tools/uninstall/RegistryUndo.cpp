/*
 * Takes back what a product wrote to the registry. The two removal functions judge success by
 * looking again afterwards, so a value or key that was already missing counts as removed.
 * RestoreValue compares through ReadText before it writes or removes anything, and RemoveEmptyKeys
 * climbs from a key towards its root.
 */
#include "tools/uninstall/RegistryUndo.h"

#include "common/AnsiCase.h"
#include "tools/uninstall/LogEntryChecks.h"

namespace harbex::uninstall {

using platform::RegRoot;
using platform::RegType;

std::optional<std::string> ReadText(platform::Registry& registry, RegRoot root, const std::string& key,
                                    const std::string& name) {
    auto value = registry.ReadValue(root, key, name);
    if (!value || (value->type != RegType::String && value->type != RegType::ExpandString)) return std::nullopt;
    std::string text = value->data;
    // Stored text may carry one or more zeros at its end. Cutting at the first lets RestoreValue
    // compare it with text from the log.
    const auto zero = text.find('\0');
    if (zero != std::string::npos) text.resize(zero);
    return text;
}

bool RemoveValue(platform::Registry& registry, RegRoot root, const std::string& key, const std::string& name) {
    if (!registry.ReadValue(root, key, name)) return true;
    registry.DeleteValue(root, key, name);
    return !registry.ReadValue(root, key, name);
}

bool RemoveKey(platform::Registry& registry, RegRoot root, const std::string& key) {
    if (!registry.KeyExists(root, key)) return true;
    registry.DeleteKey(root, key);
    return !registry.KeyExists(root, key);
}

namespace {

bool IsWithin(const std::string& key, const std::string& top) {
    if (top.empty()) return true;
    if (key.size() < top.size() || !AnsiSameText(std::string_view(key).substr(0, top.size()), top)) return false;
    return key.size() == top.size() || key[top.size()] == '\\';
}

}  // namespace

void RemoveEmptyKeys(platform::Registry& registry, RegRoot root, std::string key, const std::string& top) {
    // With key "A\B\C" and top "A\B", C goes first, then B, and the climb ends there. A key that
    // is already missing does not stop the climb; one that still holds something does.
    while (!key.empty() && IsWithin(key, top)) {
        // The protected keys are consulted only without a top; otherwise top alone is the limit.
        if (top.empty() && IsProtectedKey(key)) return;
        if (registry.KeyExists(root, key)) {
            if (!registry.ValueNames(root, key).empty() || !registry.SubKeys(root, key).empty()) return;
            if (!registry.DeleteKey(root, key)) return;
        }
        if (AnsiSameText(key, top)) return;
        key = ParentKey(key);
    }
}

bool RestoreValue(platform::Registry& registry, RegRoot root, const std::string& key, const std::string& name,
                  const std::string& before, const std::string& written) {
    auto current = ReadText(registry, root, key, name);
    // A value that is missing, holds no text or was changed since leaves nothing to put back,
    // which is success. False comes only from a removal or write that failed.
    if (!current || *current != written || before == written) return true;
    if (before.empty()) return RemoveValue(registry, root, key, name);
    return registry.WriteString(root, key, name, before);
}

}  // namespace harbex::uninstall
