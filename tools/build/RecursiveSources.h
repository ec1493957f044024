// Sources that reach down a tree ("bin/**", "docs/**/*.txt"): each file
// found goes into the folder of the package that mirrors its place below
// the tree's top, which the project's folder gains as subfolders.
#pragma once

#include "tools/build/Diagnostics.h"
#include "tools/build/ProjectModel.h"

namespace harbex::build {

// Whether a source names a tree: a part of it is "**".
bool IsRecursiveSource(const std::string& source);

// Replaces every recursive source of the project's folders by the files it
// finds, one plain source each (ProjectFile::literal), in name order;
// mistakes (a tree that holds no file, "**" inside a name) are reported at
// the source's line.
void ExpandRecursiveSources(Project& project, Diagnostics& diagnostics);

}  // namespace harbex::build
