// The uninstaller's command line: the log's path (quoted, as the uninstall
// entry gives it), then "/silent" and "/noprompt" in either order.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace harbex::uninstall {

struct UninstallOptions {
    std::string LogPath;
    bool Silent = false;    // no window and no question
    bool NoPrompt = false;  // nothing waits for a person: no question, no message box
};

// nullopt when the arguments are not of that form (no log, an unknown
// switch, a second path). The quotes are gone already: the program's
// argument splitting removes them.
std::optional<UninstallOptions> ParseCommandLine(const std::vector<std::string>& args);

inline constexpr const char* kUsage = "Usage: UnHarbex.exe \"LOGFILE\" [/silent] [/noprompt]";

}  // namespace harbex::uninstall
