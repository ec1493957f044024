// A package author's support library, loaded and called by its hook names.
#pragma once

#include <memory>
#include <string>

#include "platform/Platform.h"

namespace harbex::platform::win32 {

// nullptr when the library does not load.
std::unique_ptr<SupportLibrary> LoadSupportLibrary(const std::string& fullPath);

}  // namespace harbex::platform::win32
