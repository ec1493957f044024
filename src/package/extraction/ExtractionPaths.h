// The numbering of a start-up file's copy when its name is already taken.
#pragma once

#include <string>

namespace harbex::package {

// path with number inserted before the dot of its file name's extension
// (C:\T\readme.txt, 2 -> C:\T\readme2.txt). A file name without a dot gets
// the number appended (C:\T\README, 2 -> C:\T\README2).
std::string NumberedPath(const std::string& path, int number);

}  // namespace harbex::package
