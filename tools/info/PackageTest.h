// harbex-info test: every check a package can be put through without
// installing it.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace harbex::info {

// One line per problem, each naming what it concerns; empty when sound.
std::vector<std::string> TestPackage(const std::filesystem::path& package);

}  // namespace harbex::info
