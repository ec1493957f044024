// What setup.exe does: unpacks the engine it carries into a private folder
// of its own, runs it on itself as the package with the options it was
// given, waits, and clears the copy away. The engine's exit code is its own.
#pragma once

#include <string>
#include <vector>

#include "tools/launcher/LauncherOptions.h"
#include "tools/launcher/LauncherPlatform.h"

namespace harbex::launcher {

inline constexpr const char* kLauncherCaption = "Ulverin Harbex";
inline constexpr const char* kEngineFileName = "HarbexSetup.exe";
// What a setup.exe without its engine or data says (exit 1603).
inline constexpr const char* kDamagedMessage =
    "This setup program is damaged: the installation it carries is missing or cut short. "
    "Please download it again.";

// Failures go to the error stream with /noprompt; without it they come in a box.
int RunLauncher(LauncherPlatform& platform, const std::vector<std::string>& args);

}  // namespace harbex::launcher
