// How deeply a project file nests before the TOML library reads it: the
// library recurses once per level, so a file of many thousand levels
// (brackets, braces or dotted keys) would exhaust the stack.
#pragma once

#include <optional>
#include <string_view>

#include "tools/build/ProjectModel.h"

namespace harbex::build {

inline constexpr int kMaxTomlDepth = 64;

// Where the text first nests deeper than limit levels; nullopt when it
// never does. Strings and comments are passed over.
std::optional<Where> FirstTooDeep(std::string_view text, int limit = kMaxTomlDepth);

}  // namespace harbex::build
