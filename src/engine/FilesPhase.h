// The run's first phase: the files, the shortcuts and the obsolete files of
// a previous installation, closed together as the log's files section.
#pragma once

#include "engine/ErrorPrompt.h"
#include "engine/InstallationState.h"
#include "engine/RunLog.h"
#include "engine/RunPhases.h"
#include "engine/RunUi.h"
#include "engine/WorkLists.h"
#include "platform/Platform.h"

namespace harbex::engine {

// No on one file's error ends the phase and the run goes on; an error that
// escapes the phase is offered to the user, whose No aborts the run
// (EAbortInstallation leaves this call). A log that cannot be written ends
// the run (its EHarbex leaves this call).
void RunFilesPhase(InstallationState& state, platform::Platform& platform, RunUi& ui, RunPhases& phases, RunLog& log,
                   ErrorPrompt& prompt, WorkLists& lists);

// The guard every prompting phase shares: body runs; an abort that did not
// come through this phase's prompt closes the section and the run goes on;
// an error closes the section (after close) and is offered to the user.
template <typename Body, typename Close>
void RunGuardedPhase(RunLog& log, ErrorPrompt& prompt, Body&& body, Close&& close);

}  // namespace harbex::engine

#include "engine/FilesPhaseGuard.h"
