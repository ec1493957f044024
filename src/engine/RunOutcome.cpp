#include "engine/RunOutcome.h"

namespace harbex::engine {

int ExitCodeFor(const RunOutcome& outcome) {
    switch (outcome.End) {
        case RunEnd::Aborted: return kExitInstallUserExit;
        case RunEnd::Failed: return kExitInstallFailure;
        case RunEnd::Completed: break;
    }
    if (outcome.ErrorsIgnored) return kExitInstallFailure;
    return outcome.RestartNeeded ? kExitSuccessRebootRequired : kExitSuccess;
}

}  // namespace harbex::engine
