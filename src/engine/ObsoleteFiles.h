// Files of the previous installation that this run did not install again.
#pragma once

#include <functional>
#include <string_view>

#include "engine/InstallationState.h"
#include "engine/LogSink.h"
#include "engine/RunUi.h"
#include "engine/WorkLists.h"

namespace harbex::engine {

// Drops from ObsoleteFiles every path this run logged (lists.LoggedPaths,
// and those loggedFile says the files phase logged); then, as the package
// asks, removes the rest (with their emptied folders, or at restart when in
// use) under a progress row, or writes them into the files section so that
// the uninstaller removes them with this installation.
void HandleObsoleteFiles(InstallationState& state, const WorkLists& lists, LogSink& log, RunUi& ui,
                         const std::function<bool(std::string_view)>& loggedFile);

}  // namespace harbex::engine
