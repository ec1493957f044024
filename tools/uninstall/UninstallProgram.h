// The uninstaller program from its command line to its exit code.
#pragma once

#include <string>
#include <vector>

#include "common/ExitCodes.h"
#include "common/TextSink.h"
#include "platform/Platform.h"
#include "ui/Backend.h"

namespace harbex::uninstall {

// The name of the report written beside the log with /noprompt when
// something goes wrong, since no message box may wait for a person then.
inline constexpr const char* kReportName = "UnHarbex-report.txt";

// backend: the window kit for the progress window; nullptr never shows one.
// errors: where /noprompt writes its messages (the standard error stream).
int RunUninstallProgram(platform::Platform& platform, ui::Backend* backend, const std::vector<std::string>& args,
                        TextSink& errors);

}  // namespace harbex::uninstall
