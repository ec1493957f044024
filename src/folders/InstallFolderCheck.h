// Whether a folder given by the user (a folder row, later the command
// line) can take an installation, asked before anything is created there.
#pragma once

#include <string>

#include "platform/Platform.h"

namespace harbex::folders {

// The longest folder path the ANSI folder calls create: MAX_PATH less room
// for an 8.3 name, and the terminator.
inline constexpr std::size_t kMaxInstallFolderLength = 247;

// Empty when the folder can be used; otherwise the message that says why
// not, naming the path. Refused: anything but a full path on a drive
// letter (a UNC path, a relative path), a path longer than
// kMaxInstallFolderLength, a name Windows cannot create (a device name
// such as CON or LPT1, a name ending in a dot or blank, a reserved
// character), a drive that does not exist, and a path that is, or lies
// below, something other than a folder. The drive and the path are
// queried; nothing is created.
std::string CheckInstallFolder(const std::string& path, platform::FileSystem& files, platform::Drives& drives);

}  // namespace harbex::folders
