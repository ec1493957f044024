// HarbexLauncher.exe, the front of every setup.exe: the Windows program
// around RunLauncher.
#include <string>
#include <vector>

#include "platform/win32/Hardening.h"
#include "tools/launcher/Launcher.h"
#include "tools/launcher/win32/Win32LauncherPlatform.h"

int main(int argc, char** argv) {
    // The launcher runs from wherever the user saved setup.exe (Downloads):
    // no library may come from that folder.
    harbex::platform::win32::HardenProcess();
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    auto platform = harbex::launcher::CreateWin32LauncherPlatform();
    return harbex::launcher::RunLauncher(*platform, args);
}
