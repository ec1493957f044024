/*
 * Maps an outcome to one exit code; ignored errors outrank a restart, so a completed run with both
 * gives 1603, not 3010.
 */
#include "engine/RunOutcome.h"

namespace harbex::engine {

int ExitCodeFor(const RunOutcome& outcome) {
    switch (outcome.End) {
    case RunEnd::Aborted: return kExitUserAborted;
    case RunEnd::Failed: return kExitFatalError;
    case RunEnd::Completed: break;
    }
    if (outcome.ErrorsIgnored) return kExitFatalError;
    return outcome.RestartNeeded ? kExitRestartRequired : kExitSuccess;
}

}  // namespace harbex::engine
