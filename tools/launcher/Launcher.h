// What setup.exe does: unpacks the engine it carries into a private folder
// of its own, runs it on itself as the package with the options it was
// given, waits, and clears the copy away. The engine's exit code is its own.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "platform/Platform.h"

namespace harbex::launcher {

// The only options passed on, in the engine's order; any case.
struct LauncherOptions {
    bool Silent = false;
    bool NoPrompt = false;
    std::string Log;  // the FILE of /log=FILE; empty without one
};
LauncherOptions ParseLauncherArguments(const std::vector<std::string>& args);

inline constexpr const char* kLauncherCaption = "Ulverin Harbex";
inline constexpr const char* kEngineFileName = "HarbexSetup.exe";
// What a setup.exe without its engine or data says (exit 1603).
inline constexpr const char* kDamagedMessage =
    "This setup program is damaged: the installation it carries is missing or cut short. "
    "Please download it again.";

// errors takes the messages with /noprompt; without it they come in a box.
int RunLauncher(platform::Platform& platform, const std::vector<std::string>& args, std::ostream& errors);

}  // namespace harbex::launcher
