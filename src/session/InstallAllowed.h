// Whether this user may write the machine-wide part of the registry, which
// every installation needs.
#pragma once

#include "common/ProductKey.h"
#include "platform/Platform.h"

namespace harbex::session {

inline constexpr const char* kSetupValue = "Setup";

// Writes the program's own path as "Setup" under root\Software\Ulverin\Harbex
// and reads it back: allowed only when exactly that path comes back. The
// value stays in the registry. root is where the installation registers
// itself: HKEY_LOCAL_MACHINE, or HKEY_CURRENT_USER for a per-user one.
bool CheckInstallAllowed(platform::Platform& platform, platform::RegRoot root = platform::RegRoot::LocalMachine);

}  // namespace harbex::session
