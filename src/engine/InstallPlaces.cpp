/*
 * Answers where a per-user or machine-wide installation belongs, and checks whether a per-user one
 * still names a place of the machine. The small functions turn the target into a registry root,
 * and a root into a lock scope or a log name. MachinePlaceNamed walks folders, components and
 * registry data in turn, with two local helpers that compare paths. Nothing is stored between
 * calls.
 */
#include "engine/InstallPlaces.h"

#include "common/AnsiCase.h"
#include "engine/RegistryTree.h"
#include "package/Format.h"
#include "package/MachinePlaces.h"

namespace harbex::engine {

using platform::RegRoot;

namespace {

// Whether path is folder or lies below it.
bool Within(const std::string& path, const std::string& folder) {
    // An empty folder matches nothing, so a known folder without a path is passed over instead of
    // claiming every path.
    if (folder.empty() || path.size() < folder.size() || !AnsiSameText(path.substr(0, folder.size()), folder))
        return false;
    // The match must end at a separator: with folder "C:\Win", "C:\Win\a" passes, while
    // "C:\Windows" has 'd' at index 6 and fails. So folder has to come without a trailing
    // backslash.
    return path.size() == folder.size() || path[folder.size()] == '\\';
}

// The machine folder that an expanded path lies in, as a package names it.
std::string MachineFolderOf(const std::string& path, const folders::KnownFolders& known) {
    const std::pair<const std::string*, const char*> machine[] = {
        {&known.ProgramFilesFolder, "%PROGRAMFILES%"}, {&known.ProgramFiles64Folder, "%PROGRAMFILES64%"},
        {&known.CommonFilesFolder, "%COMMONFILES%"},   {&known.SystemFolder, "%SYSTEM%"},
        {&known.WindowsFolder, "%WINDOWS%"},
    };
    // The first match wins, so the order counts: with a system folder inside the Windows folder, a
    // path below it is named %SYSTEM% and not %WINDOWS%.
    for (const auto& [folder, name] : machine)
        if (Within(path, *folder)) return name;
    return {};
}

}  // namespace

RegRoot RegistrationRoot(const package::InstallTarget& target) {
    return target.PerUser() ? RegRoot::CurrentUser : RegRoot::LocalMachine;
}

platform::SessionScope SessionScopeOf(RegRoot root) {
    return root == RegRoot::CurrentUser ? platform::SessionScope::User : platform::SessionScope::Machine;
}

platform::Registry& ProductView(const package::InstallTarget& target, platform::Registry& registry) {
    return target.x64 ? registry.View64() : registry;
}

std::string LogRootName(RegRoot root, bool view64) {
    std::string name = root == RegRoot::CurrentUser ? "HKEY_CURRENT_USER" : "HKEY_LOCAL_MACHINE";
    return view64 ? name + kView64Mark : name;
}

ClassesPlace FileClassesPlace(bool perUser) {
    return perUser ? ClassesPlace{RegRoot::CurrentUser, "Software\\Classes\\"} : ClassesPlace{RegRoot::ClassesRoot, ""};
}

// Stops at the first hit, which becomes the text for the user: a folder entry gives its key, path
// and machine folder, a registry hit just the root's name.
std::string MachinePlaceNamed(const InstallationState& state) {
    if (!state.Target.PerUser()) return {};
    // Named folders are expanded by now, and may have been typed on the
    // advanced page or come from the support library: judged by where they lie.
    for (const auto& entry : state.Folders.Named)
        if (auto machine = MachineFolderOf(entry.Folder.Path, state.Folders.Known); !machine.empty())
            return entry.Key + " (" + entry.Folder.Path + ", in " + machine + ")";
    for (const auto& component : state.Components) {
        if (!component.RootFolder) continue;
        for (const auto& [path, folder] : component.RootFolder->Subfolders) {
            // The stored name is tried before the expanded path, so a folder that the package
            // itself names by a placeholder is reported by that placeholder.
            if (auto machine = package::MachineFolderPlaceholder(folder->StoredName); !machine.empty()) return machine;
            if (auto machine = MachineFolderOf(path, state.Folders.Known); !machine.empty())
                return path + " (in " + machine + ")";
        }
    }
    for (const auto& root : RegistryRootNames(state.RegistryData))
        if (package::IsMachineRegistryRoot(root)) return "HKEY_LOCAL_MACHINE";
    // The identity key counts only when its flag is set. Its root is the text before the first
    // backslash; without one, find gives npos and the whole path is compared.
    if ((state.IdentityFlags & package::format::kIdentityViaRegistry) &&
        package::IsMachineRegistryRoot(state.IdentityKeyPath.substr(0, state.IdentityKeyPath.find('\\'))))
        return "HKEY_LOCAL_MACHINE";
    return {};
}

}  // namespace harbex::engine
