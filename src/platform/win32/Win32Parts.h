// The separate services that CreateWin32Platform puts together; each lives
// in a file of its own.
#pragma once

#include <memory>

#include "platform/Platform.h"

namespace harbex::platform::win32 {

std::unique_ptr<FileSystem> CreateFileSystem();
std::unique_ptr<RestartQueue> CreateRestartQueue();
std::unique_ptr<Registry> CreateRegistry();
std::unique_ptr<Shell> CreateShell();
std::unique_ptr<Dialogs> CreateDialogs();
std::unique_ptr<System> CreateSystem();

}  // namespace harbex::platform::win32
