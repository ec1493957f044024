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
    bool silent = false;
    bool noPrompt = false;
    std::string log;  // the FILE of /log=FILE; empty without one
    std::optional<std::string> dir;         // /dir=FOLDER: the application folder
    std::optional<std::string> components;  // /components=A,B: the selectable components selected
    bool help = false;                      // /? or /help
    std::string unknown;                    // the first option not known; empty when all are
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
    "/? or /help: shows this list";
// The exit code of an unknown option (ERROR_INVALID_COMMAND_LINE).
inline constexpr int kExitUnknownOption = 1639;

inline constexpr const char* kLauncherCaption = "Ulverin Harbex";
inline constexpr const char* kEngineFileName = "HarbexSetup.exe";
// What a setup.exe without its engine or data says (exit 1603).
inline constexpr const char* kDamagedMessage =
    "This setup program is damaged: the installation it carries is missing or cut short. "
    "Please download it again.";

// errors takes the messages with /noprompt; without it they come in a box.
int RunLauncher(platform::Platform& platform, const std::vector<std::string>& args, std::ostream& errors);

}  // namespace harbex::launcher
