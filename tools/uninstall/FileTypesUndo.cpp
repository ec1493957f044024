/*
 * Undoes one logged file association. The extension's default value leads to the class, whose
 * description, icon and commands are restored before the keys left empty are removed. The
 * extension lets go of the class last, and only once the class key is gone.
 */
#include "tools/uninstall/FileTypesUndo.h"

#include "engine/InstallPlaces.h"
#include "tools/uninstall/LogEntryChecks.h"
#include "tools/uninstall/RegistryUndo.h"

namespace harbex::uninstall {

using platform::RegRoot;

bool RestoreFileType(platform::Registry& registry, const engine::LogFileType& type, bool perUser) {
    const engine::ClassesPlace place = engine::FileClassesPlace(perUser);
    const RegRoot kRoot = place.Root;
    auto in = [&](const std::string& key) { return place.Prefix + key; };
    auto className = ReadText(registry, kRoot, in(type.Extension), "");
    // An extension that names no class any more holds nothing of the product.
    if (!className || !IsSingleKeyName(*className)) return true;
    const std::string& cls = *className;

    bool restored = RestoreValue(registry, kRoot, in(cls), "", type.PreviousDescription, type.Description);
    if (type.PreviousIcon != type.Icon) {
        const std::string iconKey = cls + "\\DefaultIcon";
        // The call stands before "&& restored" so that it still runs when an earlier restore
        // failed; the same holds for the commands below.
        restored = RestoreValue(registry, kRoot, in(iconKey), "", type.PreviousIcon, type.Icon) && restored;
        RemoveEmptyKeys(registry, kRoot, in(iconKey), in(cls));
    }
    for (const auto& action : type.Actions) {
        const std::string commandKey = cls + "\\shell\\" + action.Verb + "\\command";
        restored =
            RestoreValue(registry, kRoot, in(commandKey), "", action.PreviousCommand, action.Command) && restored;
        RemoveEmptyKeys(registry, kRoot, in(commandKey), in(cls));
    }
    RemoveEmptyKeys(registry, kRoot, in(cls), in(cls));
    // A class that still holds something, such as another program's verb, stays, and the extension
    // goes on naming it.
    if (!registry.KeyExists(kRoot, in(cls))) {
        auto named = ReadText(registry, kRoot, in(type.Extension), "");
        if (named && *named == cls) restored = RemoveValue(registry, kRoot, in(type.Extension), "") && restored;
        RemoveEmptyKeys(registry, kRoot, in(type.Extension), in(type.Extension));
    }
    return restored;
}

}  // namespace harbex::uninstall
