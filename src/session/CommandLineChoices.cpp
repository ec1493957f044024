/*
 * Takes the options it knows out of the argument list, can write them back as command-line text,
 * checks them against the package and applies them to its components and folders. The checks
 * return an empty string when all is well, else a message for the user. The apply functions do not
 * check again, so the checks belong before them. An option that was not given leaves the package's
 * own setting alone, which differs from one given with an empty value.
 */
#include "session/CommandLineChoices.h"

#include <algorithm>

#include "common/AnsiCase.h"
#include "common/Paths.h"
#include "folders/InstallFolderCheck.h"

namespace harbex::session {
namespace {

// Matches the option as a prefix, ignoring case, and returns the rest: for "/components=" the
// argument "/Components=Help" gives "Help". An option with nothing behind it gives an empty
// string, not nullopt.
std::optional<std::string> ValueOf(const std::string& arg, std::string_view option) {
    if (arg.size() < option.size() || !AnsiSameText(arg.substr(0, option.size()), option)) return std::nullopt;
    return arg.substr(option.size());
}

std::string Trimmed(const std::string& text) {
    const auto begin = text.find_first_not_of(' ');
    if (begin == std::string::npos) return std::string();
    return text.substr(begin, text.find_last_not_of(' ') - begin + 1);
}

// Splits at commas and drops blank entries: "Main, ,Help" gives "Main" and "Help". Order and
// duplicates are kept. An empty list gives no names.
std::vector<std::string> Names(const std::string& list) {
    std::vector<std::string> names;
    for (std::size_t begin = 0; begin <= list.size();) {
        std::size_t end = list.find(',', begin);
        if (end == std::string::npos) end = list.size();
        std::string name = Trimmed(list.substr(begin, end - begin));
        if (!name.empty()) names.push_back(std::move(name));
        begin = end + 1;
    }
    return names;
}

bool Named(const std::vector<std::string>& names, const std::string& name) {
    return std::any_of(names.begin(), names.end(), [&](const std::string& n) { return AnsiSameText(n, name); });
}

}  // namespace

// Leaves in args only what it does not know, in the old order. Index 0, the program itself, is
// skipped. When an option is repeated, the last value counts.
CommandLineChoices TakeCommandLineChoices(std::vector<std::string>& args) {
    CommandLineChoices choices;
    for (std::size_t i = 1; i < args.size();) {
        if (auto dir = ValueOf(args[i], kDirArgument)) {
            choices.AppFolder = StripTrailingBackslash(*dir);
        } else if (auto list = ValueOf(args[i], kComponentsArgument)) {
            // An empty value still sets the choice, to a list without names, and
            // ApplyComponentChoice then deselects every selectable component.
            choices.Components = Names(*list);
        } else if (AnsiSameText(args[i], kLaunchedArgument)) {
            choices.Launched = true;
        } else if (AnsiSameText(args[i], kUserArgument)) {
            choices.User = true;
        } else if (AnsiSameText(args[i], kMachineArgument)) {
            choices.Machine = true;
        } else if (AnsiSameText(args[i], kScopeChosenArgument)) {
            choices.ScopeChosen = true;
        } else {
            ++i;
            continue;
        }
        // The next argument moves into this position, so i must not advance here; only the branch
        // for unknown arguments does that.
        args.erase(args.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return choices;
}

// Each piece begins with a space, so the text can be appended to a command line. The quotes
// enclose option and value together, which keeps a folder name with spaces in one argument.
std::string ChoicesText(const CommandLineChoices& choices) {
    std::string text;
    if (choices.AppFolder) text += " \"" + std::string(kDirArgument) + *choices.AppFolder + "\"";
    // A list without names is written too, as the bare option, so that reading it back still means
    // "none" and not "no choice made".
    if (choices.Components) {
        std::string names;
        for (const auto& name : *choices.Components) names += (names.empty() ? "" : ",") + name;
        text += " \"" + std::string(kComponentsArgument) + names + "\"";
    }
    if (choices.Launched) text += " " + std::string(kLaunchedArgument);
    if (choices.User) text += " " + std::string(kUserArgument);
    if (choices.Machine) text += " " + std::string(kMachineArgument);
    if (choices.ScopeChosen) text += " " + std::string(kScopeChosenArgument);
    return text;
}

// The conflict between the two options is reported before either is compared with the package. A
// package whose scope is Choice accepts either one.
std::string CheckScopeChoice(const CommandLineChoices& choices, package::InstallScope scope) {
    using package::InstallScope;
    if (choices.User && choices.Machine) return "The options /user and /machine cannot be given together.";
    if (choices.User && scope == InstallScope::Machine)
        return "This product is installed for every user of the computer; /user cannot be used.";
    if (choices.Machine && scope == InstallScope::User)
        return "This product is installed for the current user only; /machine cannot be used.";
    return std::string();
}

package::InstallScope ChosenScope(const CommandLineChoices& choices, package::InstallScope scope, bool silent) {
    using package::InstallScope;
    // A scope fixed by the package wins over the options; CheckScopeChoice is what reports a
    // contradiction. Where the package leaves it open, /user counts even in a silent session,
    // which otherwise falls to Machine. Choice as the result means that nothing has decided yet.
    if (scope != InstallScope::Choice) return scope;
    if (choices.User) return InstallScope::User;
    if (choices.Machine || silent) return InstallScope::Machine;
    return InstallScope::Choice;
}

// Moves a path below either program folder to the user's own: "%ProgramFiles%\Tool" becomes
// "%LOCALAPPDATA%\Programs\Tool". Something must follow the backslash, so the bare program folder,
// like any other path, comes back unchanged.
std::string UserProgramsPath(const std::string& path) {
    for (std::string_view machine : {std::string_view("%PROGRAMFILES%\\"), std::string_view("%PROGRAMFILES64%\\")})
        if (path.size() > machine.size() && AnsiSameText(path.substr(0, machine.size()), machine))
            return "%LOCALAPPDATA%\\Programs\\" + path.substr(machine.size());
    return path;
}

std::string CheckFolderChoice(const CommandLineChoices& choices, platform::Platform& platform) {
    if (!choices.AppFolder) return std::string();
    return folders::CheckInstallFolder(*choices.AppFolder, platform.Files(), platform.Disks());
}

// Stops at the first unknown name and lists the valid ones. A component that is not selectable
// counts as known, though ApplyComponentChoice will not change it.
std::string CheckComponentChoice(const CommandLineChoices& choices, const std::vector<package::Component>& components) {
    if (!choices.Components) return std::string();
    for (const std::string& name : *choices.Components) {
        const bool known = std::any_of(components.begin(), components.end(),
                                       [&](const package::Component& c) { return AnsiSameText(c.Name, name); });
        if (known) continue;
        std::string list;
        for (const auto& component : components) list += (list.empty() ? "" : ", ") + component.Name;
        return "The component \"" + name +
               "\" named by /components= is not in this package. Its components are: " + list + ".";
    }
    return std::string();
}

// The list is the whole selection, not an addition: a selectable component it does not name is
// deselected. Those that are not selectable keep their state, named or not.
void ApplyComponentChoice(const CommandLineChoices& choices, std::vector<package::Component>& components) {
    if (!choices.Components) return;
    for (auto& component : components)
        if (component.Selectable) component.Selected = Named(*choices.Components, component.Name);
}

void ApplyFolderChoice(const CommandLineChoices& choices, folders::FolderSet& folders, const std::string& caption) {
    if (!choices.AppFolder) return;
    // The entry may not exist yet; it is then added with an empty path, and the chosen folder is
    // set the same way in both cases.
    folders::TSpecialFolder* app = folders.Named.Find("%APPFOLDER%");
    if (!app) app = &folders.Named.Add("%APPFOLDER%", {caption, std::string(), false});
    app->Path = *choices.AppFolder;
}

}  // namespace harbex::session
