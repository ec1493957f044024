// Which folder placeholders a project may start a path with.
#pragma once

#include <string>
#include <vector>

#include "tools/build/ProjectModel.h"

namespace harbex::build {

class PlaceholderSet {
public:
    // The engine's built-in placeholders, the named folders the project
    // defines and those it says its support library supplies.
    explicit PlaceholderSet(const Project& project);

    // Empty when path may be used as a folder of the package, else why not.
    std::string Check(const std::string& path) const;

private:
    std::vector<std::string> known_;  // upper case, with both percent signs
};

}  // namespace harbex::build
