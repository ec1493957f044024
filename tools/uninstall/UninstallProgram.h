// The uninstaller program from its command line to its exit code.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "ui/Backend.h"

namespace harbex::uninstall {

inline constexpr int kExitRemoved = 0;
inline constexpr int kExitRestartNeeded = 3010;  // removed; a restart completes it
inline constexpr int kExitDeclined = 1602;
inline constexpr int kExitFailed = 1603;
inline constexpr int kExitLogChanged = 1610;  // the log was changed since it was written: nothing was removed
inline constexpr int kExitAnotherSession = 1618;  // another setup or removal runs: nothing was removed

// The name of the report written beside the log with /noprompt when
// something goes wrong, since no message box may wait for a person then.
inline constexpr const char* kReportName = "UnHarbex-report.txt";

// backend: the window kit for the progress window; nullptr never shows one.
// errors: where /noprompt writes its messages (the standard error stream).
int RunUninstallProgram(platform::Platform& platform, ui::Backend* backend, const std::vector<std::string>& args,
                        std::ostream& errors);

}  // namespace harbex::uninstall
