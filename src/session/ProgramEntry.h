// The setup engine's entry: the checks of the command line, then the
// session.
#pragma once

#include <string>
#include <vector>

#include "platform/Platform.h"

namespace harbex::session {

// Exit codes of the program; the same numbers the Windows Installer uses,
// so that a launcher can tell the two refusals from an installation.
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitNoPackageArgument = 1639;  // ERROR_INVALID_COMMAND_LINE
inline constexpr int kExitPackageNotFound = 1619;    // ERROR_INSTALL_PACKAGE_OPEN_FAILED

// The caption of the engine's own messages, shown before any package text
// is known.
inline constexpr const char* kEngineCaption = "Ulverin Harbex";

// Runs the program for its arguments (without the program's own name):
// the package path and, optionally, "/silent". Returns the exit code.
int ProgramEntry(platform::Platform& platform, const std::vector<std::string>& args);

}  // namespace harbex::session
