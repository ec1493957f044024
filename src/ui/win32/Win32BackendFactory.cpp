/*
 * Creates the backend with the module handle of the running executable, which
 * GetModuleHandleA(nullptr) returns.
 */
#include "ui/win32/Win32BackendFactory.h"

#include "ui/win32/Win32Backend.h"

namespace harbex::ui::win32 {

std::unique_ptr<Backend> CreateWin32Backend() { return std::make_unique<Win32Backend>(GetModuleHandleA(nullptr)); }

}  // namespace harbex::ui::win32
