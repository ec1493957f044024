// DOS date and time (date in the high 16 bits, time in the low 16 bits,
// two-second steps, local time), the form the file table keeps.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>

namespace harbex::tools {

// Local time of t; times before 1980 clamp to 1 January 1980, 00:00, and
// times after 2107 to its last two-second step.
std::uint32_t ToDosDateTime(std::time_t t);

// nullopt when the value is no valid date (month 0, 30 February, hour 24, ...).
std::optional<std::time_t> FromDosDateTime(std::uint32_t dos);

}  // namespace harbex::tools
