// The drive part of a Windows path.
#pragma once

#include <string>

namespace harbex::folders {

// "C:" of "C:\Windows", "\\server\share" of a UNC path, "" otherwise.
std::string ExtractFileDrive(const std::string& path);

}  // namespace harbex::folders
