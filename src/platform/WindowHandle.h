// The one window type that the platform and the window kit share.
#pragma once

#include <cstdint>

namespace harbex::platform {

// An opaque window handle (HWND on Windows); 0 = no owner.
using WindowHandle = std::uintptr_t;

}  // namespace harbex::platform
