// The readers of a project's array sections, shared by the loader's files.
#pragma once

#include <toml++/toml.h>

#include "tools/build/Diagnostics.h"
#include "tools/build/ProjectModel.h"

namespace harbex::build {

void LoadComponents(const toml::array& components, Project& project, Diagnostics& diagnostics);
void LoadRegistry(const toml::array& keys, Project& project, Diagnostics& diagnostics);
void LoadFileTypes(const toml::array& types, Project& project, Diagnostics& diagnostics);
void LoadTexts(const toml::table& texts, Project& project, Diagnostics& diagnostics);

}  // namespace harbex::build
