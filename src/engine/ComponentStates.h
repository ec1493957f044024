// The Required marks of the package's components.
#pragma once

#include <vector>

#include "package/PackageData.h"

namespace harbex::engine {

// Recomputes Required for every component: a component is required when a
// selected or required component depends on it, directly or through others.
// Selected is never changed. Dependencies that name no component of the
// package are ignored; circular dependencies end the closure.
void UpdateComponentStates(std::vector<package::Component>& components);

}  // namespace harbex::engine
