// The opening of the installation log: the header lines, the folder section
// and the component section, written when the run has created the log.
//
// Layout, one value per line:
//   comment lines (";" first), the format number, the full title, the
//   release year, month and day, publisher, product name, version, the six
//   texts 59 to 64, the main program line; the folder count and per folder
//   key, caption and path ("*" first when shared); the component count and
//   per component its name and flags ("S" selected, "R" required).
#pragma once

#include <string>

#include "engine/InstallationState.h"
#include "engine/LogSink.h"

namespace harbex::engine {

inline constexpr int kLogFormatNumber = 1;
inline constexpr int kFirstLoggedText = 59;  // texts 59 to 64 follow the version
inline constexpr int kLoggedTextCount = 6;

// The installed main program, quoted when its path holds a blank, then a
// blank and its parameters when there are any; empty when the package
// names none or this run does not install it.
std::string MainProgramLine(const InstallationState& state);

// "S", "R", "SR" or "".
std::string ComponentFlags(const package::Component& component);

void WriteLogHeader(LogSink& log, const InstallationState& state);

}  // namespace harbex::engine
