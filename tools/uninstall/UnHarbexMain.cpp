// UnHarbex.exe: the Windows program around the uninstaller.
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "platform/win32/Hardening.h"
#include "platform/win32/Win32Platform.h"
#include "platform/win32/Win32StandardError.h"
#include "tools/uninstall/UninstallProgram.h"
#include "ui/win32/Win32BackendFactory.h"

int main(int argc, char** argv) {
    // It runs with the rights that removing the product needs: the same
    // library-search rules as the engine.
    harbex::platform::win32::HardenProcess();
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    auto platform = harbex::platform::CreateWin32Platform();
    std::unique_ptr<harbex::ui::Backend> backend;
    try {
        backend = harbex::ui::win32::CreateWin32Backend();
    } catch (const std::exception&) {
        // Without windows the removal still runs, as a silent one does; the
        // message boxes need none of the kit.
    }
    return harbex::uninstall::RunUninstallProgram(*platform, backend.get(), args,
                                                  harbex::platform::win32::StandardError());
}
