// harbex-info test: every check a package can be put through without
// installing it.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace harbex::info {

struct TestReport {
    // One line per problem, each naming what it concerns; empty when sound.
    std::vector<std::string> problems;
    // What no reader of the package minds, but its author may want to know.
    std::vector<std::string> warnings;
};

TestReport TestPackage(const std::filesystem::path& package);

}  // namespace harbex::info
