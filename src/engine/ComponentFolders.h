// What the components' folder trees add up to, and where they go.
#pragma once

#include <cstdint>

#include "engine/InstallationState.h"

namespace harbex::engine {

// The stored sizes of the files of every selected or required component;
// a file listed by several folders counts each time. Shortcuts add
// nothing; a file index outside the table adds nothing either.
std::uint64_t ComputeSelectionSize(const InstallationState& state);

// Every component's top-level folders listed again under the expansion of
// their stored names, so that changed folder paths reach the components.
void ExpandComponentFolders(InstallationState& state);

}  // namespace harbex::engine
