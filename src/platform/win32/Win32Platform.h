// The real Windows behind the Platform interface.
//
// This header stays free of Windows headers so that the program entry and
// the tests can create the platform without pulling them in.
#pragma once

#include <memory>

#include "platform/Platform.h"

namespace harbex::platform {

// The ANSI Win32 implementation of every platform service.
std::unique_ptr<Platform> CreateWin32Platform();

}  // namespace harbex::platform
