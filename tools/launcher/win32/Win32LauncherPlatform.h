// The launcher's platform on Windows: the ANSI API, nothing that throws.
#pragma once

#include <memory>

#include "tools/launcher/LauncherPlatform.h"

namespace harbex::launcher {

std::unique_ptr<LauncherPlatform> CreateWin32LauncherPlatform();

}  // namespace harbex::launcher
