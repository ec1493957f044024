// The installation run: from the Install button to the end page.
#pragma once

#include "engine/EndOfRun.h"
#include "engine/InstallationState.h"
#include "engine/RunOutcome.h"
#include "engine/RunPhases.h"
#include "engine/RunUi.h"
#include "platform/Platform.h"

namespace harbex::engine {

// Builds the work lists, creates the application folder and the log, runs
// the phases (files with shortcuts and obsolete files, registry, file types,
// registrations) and ends with the end page or, after an abort or an error,
// the aborted page. Everything is shown to the user; the outcome is for the
// exit code. The log is closed, the lists and the progress rows freed in
// every case. Callers hide the wizard's buttons first.
RunOutcome RunInstallation(InstallationState& state, platform::Platform& platform, RunUi& ui, RunPhases& phases,
                           EndPage& page, const FinishDeploymentHook& finishDeployment);

}  // namespace harbex::engine
