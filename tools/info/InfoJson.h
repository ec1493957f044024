// The package as one JSON document (harbex-info list --json).
#pragma once

#include <nlohmann/json.hpp>

#include "tools/info/PackageInspection.h"

namespace harbex::info {

nlohmann::ordered_json PackageJson(const Inspection& inspection);

}  // namespace harbex::info
