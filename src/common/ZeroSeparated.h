// Lists of texts joined by zero bytes, as the profile and registry APIs
// hand them over ("a=1\0b=2\0").
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace harbex {

// The non-empty texts between the zeros, in order.
std::vector<std::string> SplitAtZeros(std::string_view joined);

}  // namespace harbex
