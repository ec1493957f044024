// Where the run puts the application folder and the installation log.
#pragma once

#include <string>

#include "engine/InstallationState.h"

namespace harbex::engine {

// "%APPFOLDER%" expanded; the Windows folder when it cannot be expanded.
std::string ApplicationFolder(const InstallationState& state);

// Keeps a previous log that lies in appFolder (it is overwritten under its
// own name); removes one elsewhere and clears the name. An empty name then
// becomes "Harbex.log" in appFolder, or "Harbex2.log", "Harbex3.log", ...
// when that file exists.
void ChooseLogFileName(InstallationState& state, const std::string& appFolder);

}  // namespace harbex::engine
