// harbex-info's command line: list, test and extract.
#pragma once

#include <iosfwd>

namespace harbex::info {

// Exit codes: 0 sound, 1 usage, 2 damaged or unreadable package.
int RunInfo(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace harbex::info
