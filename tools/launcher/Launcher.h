// What setup.exe does: unpacks the engine it carries into a private folder
// of its own, runs it on itself as the package with the options it was
// given, waits, and clears the copy away. The engine's exit code is its own.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/Platform.h"

namespace harbex::launcher {

// setup.exe's options, any case. /S, /VERYSILENT, /quiet and /qn are
// /silent, as administrators know them from other installers.
struct LauncherOptions {
    bool Silent = false;
    bool NoPrompt = false;
    std::string Log;  // the FILE of /log=FILE; empty without one
    bool NoCheck = false;                   // /nocheck: the stored files are not inflated before the run
    std::optional<std::string> Dir;         // /dir=FOLDER: the application folder
    std::optional<std::string> Components;  // /components=A,B: the selectable components selected
    bool Help = false;                      // /? or /help
    std::string Unknown;                    // the first option not known; empty when all are
};
LauncherOptions ParseLauncherArguments(const std::vector<std::string>& args);
// What the engine is given after the package, in its order: /silent and
// /noprompt first, where it looks for them.
std::string EngineOptions(const LauncherOptions& options);

// The list of options that /? shows and an unknown option adds to its message.
inline constexpr const char* kOptionsText =
    "Options of setup.exe:\r"
    "/silent: installs without the wizard (also /S, /VERYSILENT, /quiet or /qn)\r"
    "/noprompt: shows no message box; messages go to the error stream\r"
    "/log=FILE: writes what the setup does into FILE\r"
    "/dir=FOLDER: installs into FOLDER\r"
    "/components=NAME,NAME: installs these optional components and no others\r"
    "/nocheck: does not check the stored files before installing\r"
    "/? or /help: shows this list";

inline constexpr const char* kLauncherCaption = "Ulverin Harbex";
inline constexpr const char* kEngineFileName = "HarbexSetup.exe";
// What a setup.exe without its engine or data says (exit 1603).
inline constexpr const char* kDamagedMessage =
    "This setup program is damaged: the installation it carries is missing or cut short. "
    "Please download it again.";

// errors takes the messages with /noprompt; without it they come in a box.
int RunLauncher(platform::Platform& platform, const std::vector<std::string>& args, std::ostream& errors);

}  // namespace harbex::launcher
