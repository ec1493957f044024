// setup.exe's command line: the options it knows and what it passes on to
// the engine.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace harbex::launcher {

// setup.exe's options, any case. /S, /VERYSILENT, /quiet and /qn are
// /silent, as administrators know them from other installers.
struct LauncherOptions {
    bool Silent = false;
    bool NoPrompt = false;
    std::string Log;                        // the FILE of /log=FILE; empty without one
    bool NoCheck = false;                   // /nocheck: the stored files are not inflated before the run
    std::optional<std::string> Dir;         // /dir=FOLDER: the application folder
    std::optional<std::string> Components;  // /components=A,B: the selectable components selected
    bool User = false;                      // /user: for the current user only, where the package lets choose
    bool Machine = false;                   // /machine: for every user of the computer, the same
    bool ScopeChosen = false;               // /scopechosen: the welcome screen's choice is made (below)
    bool Help = false;                      // /? or /help
    std::string Unknown;                    // the first option not known; empty when all are
};
LauncherOptions ParseLauncherArguments(const std::vector<std::string>& args);
// What the engine is given after the package, in its order: /silent and
// /noprompt first, where it looks for them.
std::string EngineOptions(const LauncherOptions& options);
// The same options for setup.exe itself, started again with administrator
// rights.
std::string LauncherArguments(const LauncherOptions& options);

// Given by setup.exe to itself and passed on to the engine, once the user
// has chosen on the welcome screen to install for every user: the wizard
// goes on after the welcome screen. Not offered to administrators.
inline constexpr const char* kScopeChosenOption = "/scopechosen";

// The list of options that /? shows and an unknown option adds to its message.
// Short lines, continued indented: a message box wraps a long one anywhere.
inline constexpr const char* kOptionsText =
    "Options of setup.exe:\r"
    "/silent: installs without the wizard\r"
    "    (also /S, /VERYSILENT, /quiet or /qn)\r"
    "/noprompt: shows no message box; messages\r"
    "    go to the error stream\r"
    "/log=FILE: writes what the setup does to FILE\r"
    "/dir=FOLDER: installs into FOLDER\r"
    "/components=NAME,NAME: installs these\r"
    "    optional components and no others\r"
    "/nocheck: does not check the stored files\r"
    "    before installing\r"
    "/user: installs for the current user only,\r"
    "    where the product lets you choose\r"
    "/machine: installs for every user, the same\r"
    "/? or /help: shows this list";

}  // namespace harbex::launcher
