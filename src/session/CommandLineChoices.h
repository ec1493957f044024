// What the command line chooses in place of the package's defaults:
// "/dir=FOLDER" (the application folder) and "/components=NAME,NAME" (the
// selectable components selected). Both hold for the silent session and
// for the wizard, which starts with them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "folders/FolderSet.h"
#include "package/PackageData.h"
#include "platform/Platform.h"

namespace harbex::session {

inline constexpr std::string_view kDirArgument = "/dir=";
inline constexpr std::string_view kComponentsArgument = "/components=";
// Given by setup.exe, which removes the engine's copy itself once the
// engine has ended: the engine's file then needs no deletion at restart.
inline constexpr std::string_view kLaunchedArgument = "/launched";
// Whom a "choice" package installs for: the current user, or every user.
inline constexpr std::string_view kUserArgument = "/user";
inline constexpr std::string_view kMachineArgument = "/machine";
// Given with /machine to an engine started again with administrator
// rights, once the user has chosen every user on the welcome screen: the
// wizard goes on after it.
inline constexpr std::string_view kScopeChosenArgument = "/scopechosen";

struct CommandLineChoices {
    std::optional<std::string> AppFolder;                // without trailing backslash
    std::optional<std::vector<std::string>> Components;  // empty = none of the selectable ones
    bool Launched = false;
    bool User = false;
    bool Machine = false;
    bool ScopeChosen = false;
};

// Takes them out of args, anywhere after the package and in any case; the
// last of each counts. Names are separated by commas, blanks around them
// dropped.
CommandLineChoices TakeCommandLineChoices(std::vector<std::string>& args);

// The choices as options, each with a blank before it, for the record of
// the command line.
std::string ChoicesText(const CommandLineChoices& choices);

// Empty when /user and /machine fit the package's scope, else the message
// that says why not.
std::string CheckScopeChoice(const CommandLineChoices& choices, package::InstallScope scope);

// Whom the session installs for: the package's scope, or for a "choice"
// package the command line's, else in a silent session the machine (the
// default of such a package). Choice while the welcome screen is to ask.
package::InstallScope ChosenScope(const CommandLineChoices& choices, package::InstallScope scope, bool silent);

// The application folder of a "choice" package installed for one user:
// "%PROGRAMFILES%\REST" and "%PROGRAMFILES64%\REST" become
// "%LOCALAPPDATA%\Programs\REST"; any other path stays.
std::string UserProgramsPath(const std::string& path);

// Empty when the folder can take the installation, else the message that
// says why not.
std::string CheckFolderChoice(const CommandLineChoices& choices, platform::Platform& platform);

// Empty when every name is a component of the package, else the message
// that names the first that is not and lists those there are.
std::string CheckComponentChoice(const CommandLineChoices& choices, const std::vector<package::Component>& components);

// The selectable components named are selected and the other selectable
// ones are not; the rest keep their flags (the required ones follow from
// the selection as always).
void ApplyComponentChoice(const CommandLineChoices& choices, std::vector<package::Component>& components);

// The application folder given; added with caption when the package names
// none.
void ApplyFolderChoice(const CommandLineChoices& choices, folders::FolderSet& folders, const std::string& caption);

}  // namespace harbex::session
