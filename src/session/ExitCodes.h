// Exit codes of the program: the numbers the Windows Installer uses, so
// that deployment tools can tell a refusal from a failed installation.
// The run's own codes (0, 3010, 1602, 1603) come from engine/RunOutcome.h.
#pragma once

namespace harbex::session {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitUserLeft = 1602;           // ERROR_INSTALL_USEREXIT: left without installing
inline constexpr int kExitPackageUnreadable = 1603;  // ERROR_INSTALL_FAILURE
inline constexpr int kExitAnotherSession = 1618;     // ERROR_INSTALL_ALREADY_RUNNING
inline constexpr int kExitPackageNotFound = 1619;    // ERROR_INSTALL_PACKAGE_OPEN_FAILED
inline constexpr int kExitInstallRefused = 1625;     // ERROR_INSTALL_PACKAGE_REJECTED
inline constexpr int kExitNoPackageArgument = 1639;  // ERROR_INVALID_COMMAND_LINE
inline constexpr int kExitInvalidCommandLine = 1639;  // a /components= name the package lacks
inline constexpr int kExitNoProductToUpdate = 1642;  // ERROR_PATCH_TARGET_NOT_FOUND

}  // namespace harbex::session
