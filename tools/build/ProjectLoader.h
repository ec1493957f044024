// Reads a project file into a Project. Mistakes go to the diagnostics; the
// project returned is only meaningful when there are none.
#pragma once

#include <filesystem>

#include "tools/build/Diagnostics.h"
#include "tools/build/ProjectModel.h"

namespace harbex::build {

Project LoadProject(const std::filesystem::path& file, Diagnostics& diagnostics);
// The same from text already in memory (file names the project for messages
// and relative paths).
Project ParseProject(const std::string& text, const std::filesystem::path& file, Diagnostics& diagnostics);

}  // namespace harbex::build
