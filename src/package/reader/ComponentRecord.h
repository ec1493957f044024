// One component block: flags, name, dependencies, description.
#pragma once

#include <string_view>

#include "package/PackageData.h"

namespace harbex::package {

// index is the component's place in the package, for the message when the
// block is shorter than its own lengths (refused, never read past).
Component ParseComponent(std::string_view block, int index);

}  // namespace harbex::package
