// The separate services that CreateWin32Platform puts together; each lives
// in a file of its own.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/Platform.h"

namespace harbex::platform::win32 {

std::unique_ptr<FileSystem> CreateFileSystem();
std::unique_ptr<RestartQueue> CreateRestartQueue();
std::unique_ptr<Registry> CreateRegistry();
std::unique_ptr<Shell> CreateShell();
std::unique_ptr<Dialogs> CreateDialogs();
std::unique_ptr<System> CreateSystem();
std::unique_ptr<Drives> CreateDrives();
std::unique_ptr<Printers> CreatePrinters();
std::string SystemRandomBytes(std::size_t count);
std::optional<std::uint32_t> RunProgramAndWait(const std::string& program, const std::string& commandLine);
// System::IsElevated and System::RunElevated.
bool HoldsFullRights();
ElevatedRun RunElevatedAndWait(const std::string& program, const std::string& parameters);
// The process runs with an elevated token; false where the system does not
// tell (before Vista).
bool RunningElevated();
// Asks the desktop's shell (Explorer, unelevated) to start file: the program
// runs with Explorer's rights. False when there is no such shell or it fails.
bool ShellExecuteAsDesktopUser(const std::string& verb, const std::string& file, const std::string& parameters,
                               const std::string& folder, int show);
// A folder whose access rules give full control to the current user only,
// or, elevated, to the administrators and the system only.
bool CreateUserOnlyFolder(const std::string& path);
// The session lock of the computer's or of the current user's sessions.
SessionLockAttempt TakeSessionLockOf(SessionScope scope, bool nt);
// The current user's SID in its string form; empty when it cannot be told.
std::string CurrentUserSid();
// The system's own SHA-256 (CryptoAPI); nullptr where it has none.
std::unique_ptr<Sha256> CreateSha256();

}  // namespace harbex::platform::win32
