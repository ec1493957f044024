// Package texts as the run shows them.
#pragma once

#include <string>

#include "engine/InstallationState.h"

namespace harbex::engine {

// Text n with argument in place of its %s. A progress line or an error box
// must appear whatever the package holds, so a text that is no valid format
// for one text argument is shown as it stands, and a missing text is empty.
std::string RunText(const InstallationState& state, int n, const std::string& argument);

}  // namespace harbex::engine
