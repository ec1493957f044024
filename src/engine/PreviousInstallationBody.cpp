// Taking over the body of the previous log: folders, components, files,
// registry lines and file types.
#include "common/AnsiCase.h"
#include "common/Paths.h"
#include "engine/ComponentStates.h"
#include "engine/PreviousInstallation.h"
#include "package/reader/FileTypesSection.h"

namespace harbex::engine {

namespace {

constexpr const char* kLineBreak = "\r\n";

// Keys are matched in upper case. A key the package lacks is added with the logged caption, no
// path and not shared, and then takes path and mark like any other; an entry without a path
// changes nothing further.
void RestoreFolders(folders::InstallFolders& named, const std::vector<LogFolder>& logged) {
    for (const auto& entry : logged) {
        const std::string key = AnsiUpperCase(entry.Key);
        folders::TSpecialFolder* folder = named.Find(key);
        if (!folder) folder = &named.Add(key, folders::TSpecialFolder{entry.Caption, {}, false});
        if (!entry.HasPath()) continue;
        // A folder the previous installation did not share may be shared
        // now: only "*" changes the mark.
        if (entry.Shared()) folder->Shared = true;
        folder->Path = entry.Path();
    }
}

// The last component of that name, as the package lists it.
package::Component* FindComponent(std::vector<package::Component>& components, const std::string& name) {
    // Searching from the end makes the last of several components with equal names win.
    for (auto it = components.rbegin(); it != components.rend(); ++it)
        if (AnsiSameText(it->Name, name)) return &*it;
    return nullptr;
}

void RestoreComponents(std::vector<package::Component>& components, const std::vector<LogComponent>& logged) {
    for (const auto& entry : logged) {
        package::Component* component = FindComponent(components, entry.Name);
        if (!component) continue;
        const std::string flags = AnsiUpperCase(entry.Flags);
        const bool selected = flags.find('S') != std::string::npos;
        // A component that cannot be chosen keeps its own Selected but still gets the mark below.
        // For one that can, flags "r" become "R" and give Selected false, PreviouslyInstalled
        // true; "s" turns both true.
        if (component->Selectable) component->Selected = selected;
        component->PreviouslyInstalled = selected || flags.find('R') != std::string::npos;
    }
}

package::TFileType& FileTypeFor(std::vector<package::TFileType>& types, const std::string& extension) {
    for (auto it = types.rbegin(); it != types.rend(); ++it) {
        if (AnsiSameText(it->Extension, extension)) {
            it->Register = true;
            return *it;
        }
    }
    // Known only from the previous log: carried into the new log, never
    // registered and never offered on the advanced page.
    package::TFileType type;
    type.LogOnly = true;
    type.Extension = extension;
    types.push_back(std::move(type));
    // This reference holds only until a later push_back moves the vector's elements, so it is
    // fetched anew for each logged block.
    return types.back();
}

package::TFileTypeAction& ActionFor(package::TFileType& type, const std::string& verb) {
    for (auto& [key, action] : type.Actions)
        if (AnsiSameText(key, verb)) return *action;
    auto action = std::make_unique<package::TFileTypeAction>();
    action->Verb = verb;
    action->LogOnly = true;
    type.Actions.emplace_back(verb, std::move(action));
    // Actions are held by pointer, so this reference survives later growth of the vector.
    return *type.Actions.back().second;
}

void RestoreFileTypes(std::vector<package::TFileType>& types, const std::vector<LogFileType>& logged) {
    for (const auto& block : logged) {
        package::TFileType& type = FileTypeFor(types, block.Extension);
        type.InPreviousLog = true;
        type.PreviousDescription = block.PreviousDescription;
        type.PreviousIcon = block.PreviousIcon;
        type.PreviousLines = block.Extension + kLineBreak + block.PreviousDescription + kLineBreak + block.Description +
                             kLineBreak + block.PreviousIcon + kLineBreak + block.Icon;
        for (const auto& logAction : block.Actions) {
            const std::string verb = package::AnsiLowerCase(logAction.Verb);
            package::TFileTypeAction& action = ActionFor(type, verb);
            action.InPreviousLog = true;
            action.PreviousCommand = logAction.PreviousCommand;
            action.PreviousLines = verb + kLineBreak + logAction.PreviousCommand + kLineBreak + logAction.Command;
        }
    }
}

}  // namespace

void ApplyPreviousLog(InstallationState& state, const InstallationLogModel& log, platform::FileSystem& files) {
    RestoreFolders(state.Folders.Named, log.Folders);
    // A section the log never reached leaves its part of the state as it was. Folders and file
    // types need no such test, because an empty list makes their loops do nothing.
    if (log.Reached(LogSection::Components)) {
        RestoreComponents(state.Components, log.Components);
        UpdateComponentStates(state.Components);
    }
    if (log.Reached(LogSection::Files)) {
        // Reaching this section with no files listed gives an empty list, which is not the same as
        // no list. Only files still on disk are added.
        state.ObsoleteFiles.emplace();
        for (const auto& path : log.Files)
            if (files.FileExists(path)) state.ObsoleteFiles->Add(path);
    }
    if (log.Reached(LogSection::Registry)) {
        state.RegistryLogLines.Clear();
        for (const auto& line : log.RegistryLines) state.RegistryLogLines.Add(line);
    }
    RestoreFileTypes(state.FileTypes, log.FileTypes);
}

}  // namespace harbex::engine
