// HarbexSetup.exe: the Windows program around the program entry.
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "common/ExitCodes.h"
#include "platform/win32/Hardening.h"
#include "platform/win32/Win32Platform.h"
#include "platform/win32/Win32StandardError.h"
#include "session/ProgramEntry.h"
#include "ui/win32/Win32BackendFactory.h"

// Sets up the process for a session and hands over to ProgramEntry, whose result becomes the exit
// code. The platform is made outside the try because the handler still needs its message box when
// no window backend can be had.
int main(int argc, char** argv) {
    harbex::platform::win32::HardenProcess();
    // Leaves out the program's own name; with argc 0 both ends are argv and the list is empty.
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    auto platform = harbex::platform::CreateWin32Platform();
    std::unique_ptr<harbex::ui::Backend> backend;
    try {
        backend = harbex::ui::win32::CreateWin32Backend();
    } catch (const std::exception& error) {
        // No window can be made at all: the system is short of resources.
        if (harbex::session::NoPromptRequested(args)) {
            // Under /noprompt a box would wait for a person, so the error goes to standard error.
            harbex::platform::win32::StandardError().Write(std::string("error: ") + error.what() + "\n");
        } else {
            platform->Dialog().MessageBox({0, error.what(), harbex::session::kEngineCaption,
                                           harbex::platform::MsgButtons::Ok, harbex::platform::MsgIcon::Error});
        }
        return harbex::kExitInstallFailure;
    }
    return harbex::session::ProgramEntry(*platform, *backend, args, harbex::platform::win32::StandardError());
}
