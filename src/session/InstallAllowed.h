// Whether this user may write the machine-wide part of the registry, which
// every installation needs.
#pragma once

#include "common/ProductKey.h"
#include "platform/Platform.h"

namespace harbex::session {

inline constexpr const char* kSetupValue = "Setup";

// Writes the program's own path as "Setup" under HKLM\Software\Ulverin\Harbex
// and reads it back: allowed only when exactly that path comes back. The
// value stays in the registry.
bool CheckInstallAllowed(platform::Platform& platform);

}  // namespace harbex::session
