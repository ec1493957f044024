// The Win32 window kit for the program's entry, without Windows headers.
#pragma once

#include <memory>

#include "ui/Backend.h"

namespace harbex::ui::win32 {

// The backend on the running program's own module.
std::unique_ptr<Backend> CreateWin32Backend();

}  // namespace harbex::ui::win32
