// The readable summary of a package (harbex-info list).
#pragma once

#include <iosfwd>

#include "tools/info/PackageInspection.h"

namespace harbex::info {

void PrintSummary(const Inspection& inspection, std::ostream& out);

}  // namespace harbex::info
