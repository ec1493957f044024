// HarbexSetup.exe: the Windows program around the program entry.
#include <exception>
#include <string>
#include <vector>

#include "platform/win32/Hardening.h"
#include "platform/win32/Win32Platform.h"
#include "session/ProgramEntry.h"
#include "ui/win32/Win32BackendFactory.h"

int main(int argc, char** argv) {
    harbex::platform::win32::HardenProcess();
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    auto platform = harbex::platform::CreateWin32Platform();
    auto backend = harbex::ui::win32::CreateWin32Backend();
    return harbex::session::ProgramEntry(*platform, *backend, args);
}
