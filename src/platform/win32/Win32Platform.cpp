/*
 * Builds the platform's services together and hands them out by reference. CreateWin32Platform
 * makes the object, whose constructor calls the factories, and each accessor then returns the same
 * service every time. The object owns the services, so no reference may be used after it is
 * destroyed.
 */
#include "platform/win32/Win32Platform.h"

#include "platform/win32/Win32Parts.h"

namespace harbex::platform {

namespace {

class Win32Platform final : public Platform {
public:
    Win32Platform()
        : files_(win32::CreateFileSystem()),
          restart_(win32::CreateRestartQueue()),
          registry_(win32::CreateRegistry()),
          shell_(win32::CreateShell()),
          dialogs_(win32::CreateDialogs()),
          system_(win32::CreateSystem()),
          drives_(win32::CreateDrives()),
          printers_(win32::CreatePrinters()) {}

    FileSystem& Files() override { return *files_; }
    RestartQueue& Restart() override { return *restart_; }
    Registry& Reg() override { return *registry_; }
    Shell& ShellApi() override { return *shell_; }
    Dialogs& Dialog() override { return *dialogs_; }
    System& Sys() override { return *system_; }
    Drives& Disks() override { return *drives_; }
    Printers& Printing() override { return *printers_; }

private:
    // Services are created in this order and destroyed in reverse. If a factory throws, the ones
    // already made are released.
    std::unique_ptr<FileSystem> files_;
    std::unique_ptr<RestartQueue> restart_;
    std::unique_ptr<Registry> registry_;
    std::unique_ptr<Shell> shell_;
    std::unique_ptr<Dialogs> dialogs_;
    std::unique_ptr<System> system_;
    std::unique_ptr<Drives> drives_;
    std::unique_ptr<Printers> printers_;
};

}  // namespace

std::unique_ptr<Platform> CreateWin32Platform() { return std::make_unique<Win32Platform>(); }

}  // namespace harbex::platform
