/*
 * Takes the log path from the first argument, then accepts each switch at most once and in
 * whatever case.
 */
#include "tools/uninstall/CommandLine.h"

#include "common/AnsiCase.h"

namespace harbex::uninstall {

std::optional<UninstallOptions> ParseCommandLine(const std::vector<std::string>& args) {
    if (args.empty() || args.size() > 3 || args[0].empty() || args[0][0] == '/') return std::nullopt;
    UninstallOptions options;
    options.LogPath = args[0];
    for (std::size_t i = 1; i < args.size(); ++i) {
        // A repeated switch fails its own test and ends in nullopt, as "/silent /silent" does.
        if (AnsiSameText(args[i], "/silent") && !options.Silent) options.Silent = true;
        else if (AnsiSameText(args[i], "/noprompt") && !options.NoPrompt) options.NoPrompt = true;
        else return std::nullopt;
    }
    return options;
}

}  // namespace harbex::uninstall
