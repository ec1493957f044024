// A project's registry keys as the package's registry data.
#pragma once

#include <string>
#include <vector>

#include "tools/build/ProjectModel.h"

namespace harbex::build {

// Keys with the same path (ignoring case) are merged, in the order the
// project first names them; a key's values come before its subkeys.
std::string EncodeRegistry(const std::vector<RegistryKey>& keys);

}  // namespace harbex::build
