// Exit codes of the setup engine, the uninstaller and the launcher: the
// Windows Installer's numbers under its names, so that deployment tools
// can tell a refusal from a failed installation.
#pragma once

namespace harbex {

inline constexpr int kExitSuccess = 0;                      // ERROR_SUCCESS
inline constexpr int kExitInstallUserExit = 1602;           // ERROR_INSTALL_USEREXIT: left or aborted by the user
inline constexpr int kExitInstallFailure = 1603;            // ERROR_INSTALL_FAILURE
inline constexpr int kExitBadConfiguration = 1610;          // ERROR_BAD_CONFIGURATION: a log changed since written
inline constexpr int kExitInstallAlreadyRunning = 1618;     // ERROR_INSTALL_ALREADY_RUNNING
inline constexpr int kExitInstallPackageOpenFailed = 1619;  // ERROR_INSTALL_PACKAGE_OPEN_FAILED
inline constexpr int kExitInstallPackageRejected = 1625;    // ERROR_INSTALL_PACKAGE_REJECTED
inline constexpr int kExitInvalidCommandLine = 1639;        // ERROR_INVALID_COMMAND_LINE
inline constexpr int kExitPatchTargetNotFound = 1642;       // ERROR_PATCH_TARGET_NOT_FOUND
inline constexpr int kExitSuccessRebootRequired = 3010;     // ERROR_SUCCESS_REBOOT_REQUIRED

// Not a public code: what an engine that setup.exe started without
// administrator rights ends with when the user chose to install for every
// user. setup.exe then starts itself again with those rights, "/machine"
// and "/scopechosen", and that run's code is the one that counts.
// Outside the Windows Installer's range, so that no script can take it
// for one of them; setup.exe never ends with it.
inline constexpr int kExitHandBackForMachine = 0x48420001;

}  // namespace harbex
