// What the shell shows for files, folders and drives: small icons of its
// system image list, display names, the share flag.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Platform.h"

namespace harbex::platform::win32 {

Shell::ItemLook ShellSmallIcon(const std::string& path, bool open);
std::uintptr_t ShellSmallImageList();
bool ShellFolderShared(const std::string& path);

}  // namespace harbex::platform::win32
