#include "tools/launcher/LauncherOptions.h"

#include "common/AnsiCase.h"

namespace harbex::launcher {

LauncherOptions ParseLauncherArguments(const std::vector<std::string>& args) {
    LauncherOptions options;
    for (const std::string& arg : args) {
        if (AnsiSameText(arg, "/silent")) options.Silent = true;
        if (AnsiSameText(arg, "/noprompt")) options.NoPrompt = true;
        if (arg.size() > 5 && AnsiSameText(arg.substr(0, 5), "/log=")) options.Log = arg.substr(5);
    }
    return options;
}

}  // namespace harbex::launcher
