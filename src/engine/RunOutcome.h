// How a run ended, and the exit code unattended callers see for it (the
// codes of Windows Installer, which deployment tools already understand).
#pragma once

#include "common/ExitCodes.h"

namespace harbex::engine {

enum class RunEnd {
    Completed,  // every phase ran (errors may have been passed over)
    Aborted,    // the user declined to go on after an error
    Failed,     // an error ended the run
};

struct RunOutcome {
    RunEnd End = RunEnd::Failed;
    bool ErrorsIgnored = false;  // the user went on past at least one error
    bool RestartNeeded = false;  // files wait for the next restart
};

// 0, 3010 when a restart is needed, 1602 aborted by the user, 1603 a failed
// run and also a completed one in which errors were passed over: something
// the package meant to install may be missing.
int ExitCodeFor(const RunOutcome& outcome);

}  // namespace harbex::engine
