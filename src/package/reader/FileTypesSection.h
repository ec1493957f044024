// The file types block: associations and their verbs.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "package/PackageData.h"

namespace harbex::package {

// Types one after another to the end of the block. A block that ends inside
// a type is refused (EHarbex) rather than read past.
std::vector<TFileType> ParseFileTypes(std::string_view block);

// Lower case in the system's code page (the inverse of its upper-casing).
std::string AnsiLowerCase(std::string_view text);

}  // namespace harbex::package
