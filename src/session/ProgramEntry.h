// The setup engine's entry: the checks of the command line, then the
// session.
#pragma once

#include <string>
#include <vector>

#include "platform/Platform.h"
#include "session/ExitCodes.h"
#include "ui/Backend.h"

namespace harbex::session {

// The caption of the engine's own messages, shown before any package text
// is known.
inline constexpr const char* kEngineCaption = "Ulverin Harbex";

// Runs the program for its arguments (without the program's own name):
// the package path and, optionally, "/silent". The windows are made with
// backend. Returns the exit code.
int ProgramEntry(platform::Platform& platform, ui::Backend& backend, const std::vector<std::string>& args);

}  // namespace harbex::session
