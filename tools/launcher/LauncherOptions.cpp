#include "tools/launcher/LauncherOptions.h"

#include <string_view>

#include "common/AnsiCase.h"
#include "common/QuotedArgument.h"

namespace harbex::launcher {

LauncherOptions ParseLauncherArguments(const std::vector<std::string>& args) {
    LauncherOptions options;
    const auto value = [](const std::string& arg, std::string_view option) -> std::optional<std::string> {
        if (arg.size() < option.size() || !AnsiSameText(arg.substr(0, option.size()), option)) return std::nullopt;
        return arg.substr(option.size());
    };
    for (const std::string& arg : args) {
        if (AnsiSameText(arg, "/silent") || AnsiSameText(arg, "/s") || AnsiSameText(arg, "/verysilent") ||
            AnsiSameText(arg, "/quiet") || AnsiSameText(arg, "/qn"))
            options.Silent = true;
        else if (AnsiSameText(arg, "/noprompt")) options.NoPrompt = true;
        else if (AnsiSameText(arg, "/nocheck")) options.NoCheck = true;
        else if (AnsiSameText(arg, "/user")) options.User = true;
        else if (AnsiSameText(arg, "/machine")) options.Machine = true;
        else if (AnsiSameText(arg, kScopeChosenOption)) options.ScopeChosen = true;
        else if (AnsiSameText(arg, "/?") || AnsiSameText(arg, "/help")) options.Help = true;
        else if (auto log = value(arg, "/log="); log && !log->empty()) options.Log = *log;
        else if (auto dir = value(arg, "/dir=")) options.Dir = dir;
        else if (auto components = value(arg, "/components=")) options.Components = components;
        else if (options.Unknown.empty()) options.Unknown = arg;
    }
    return options;
}

std::string LauncherArguments(const LauncherOptions& options) {
    std::string line;
    if (options.Silent) line += " /silent";
    if (options.NoPrompt) line += " /noprompt";
    if (!options.Log.empty()) line += " " + QuotedArgument("/log=" + options.Log);
    if (options.Dir) line += " " + QuotedArgument("/dir=" + *options.Dir);
    if (options.Components) line += " " + QuotedArgument("/components=" + *options.Components);
    if (options.NoCheck) line += " /nocheck";
    if (options.User) line += " /user";
    if (options.Machine) line += " /machine";
    if (options.ScopeChosen) line += std::string(" ") + kScopeChosenOption;
    return line;
}

std::string EngineOptions(const LauncherOptions& options) {
    // The copy is removed here once the engine ends.
    return LauncherArguments(options) + " /launched";
}

}  // namespace harbex::launcher
