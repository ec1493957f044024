// setup.exe's command line: the options it passes on to the engine.
#pragma once

#include <string>
#include <vector>

namespace harbex::launcher {

// The only options passed on, in the engine's order; any case.
struct LauncherOptions {
    bool Silent = false;
    bool NoPrompt = false;
    std::string Log;  // the FILE of /log=FILE; empty without one
};
LauncherOptions ParseLauncherArguments(const std::vector<std::string>& args);

}  // namespace harbex::launcher
