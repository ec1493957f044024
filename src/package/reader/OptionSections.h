// The three option sections read at the end of preparation.
#pragma once

#include "package/PackageData.h"

namespace harbex::package {

class PackageReader;

FinishOptions ReadFinishOptions(PackageReader& reader);
UninstallOptions ReadUninstallOptions(PackageReader& reader);
UpdateOptions ReadUpdateOptions(PackageReader& reader);

}  // namespace harbex::package
