// Files of the previous installation that this run did not install again.
#pragma once

#include "engine/InstallationState.h"
#include "engine/LogSink.h"
#include "engine/RunUi.h"
#include "engine/WorkLists.h"

namespace harbex::engine {

// Drops from ObsoleteFiles every path this run logged; then, as the package
// asks, removes the rest (with their emptied folders, or at restart when in
// use) under a progress row, or writes them into the files section so that
// the uninstaller removes them with this installation.
void HandleObsoleteFiles(InstallationState& state, const WorkLists& lists, LogSink& log, RunUi& ui);

}  // namespace harbex::engine
