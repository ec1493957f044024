/*
 * Undoes one file association, working from the class outwards. The extension's default value
 * leads to the class, whose description, icon and commands are restored one by one; the emptied
 * keys go next, and the extension's own value last, since it is the only way to find the class.
 */
#include "tools/uninstall/FileTypesUndo.h"

#include "tools/uninstall/LogEntryChecks.h"
#include "tools/uninstall/RegistryUndo.h"

namespace harbex::uninstall {

using platform::RegRoot;

bool RestoreFileType(platform::Registry& registry, const engine::LogFileType& type) {
    constexpr RegRoot kRoot = RegRoot::ClassesRoot;
    auto className = ReadText(registry, kRoot, type.Extension, "");
    // An extension that names no class any more holds nothing of the product.
    if (!className || !IsSingleKeyName(*className)) return true;
    const std::string& cls = *className;

    bool restored = RestoreValue(registry, kRoot, cls, "", type.PreviousDescription, type.Description);
    if (type.PreviousIcon != type.Icon) {
        const std::string iconKey = cls + "\\DefaultIcon";
        // The call stands before "&& restored", so an earlier failure does not keep this value
        // from being restored.
        restored = RestoreValue(registry, kRoot, iconKey, "", type.PreviousIcon, type.Icon) && restored;
        RemoveEmptyKeys(registry, kRoot, iconKey, cls);
    }
    for (const auto& action : type.Actions) {
        const std::string commandKey = cls + "\\shell\\" + action.Verb + "\\command";
        restored = RestoreValue(registry, kRoot, commandKey, "", action.PreviousCommand, action.Command) && restored;
        RemoveEmptyKeys(registry, kRoot, commandKey, cls);
    }
    RemoveEmptyKeys(registry, kRoot, cls, cls);
    // A class that still holds something, such as another program's verb, stays, and the extension
    // goes on naming it.
    if (!registry.KeyExists(kRoot, cls)) {
        auto named = ReadText(registry, kRoot, type.Extension, "");
        if (named && *named == cls) restored = RemoveValue(registry, kRoot, type.Extension, "") && restored;
        RemoveEmptyKeys(registry, kRoot, type.Extension, type.Extension);
    }
    return restored;
}

}  // namespace harbex::uninstall
