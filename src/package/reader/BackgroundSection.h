// The background window's record of colours and fonts.
#pragma once

#include <string_view>

#include "common/HarbexTypes.h"
#include "package/PackageData.h"

namespace harbex::package {

// The first 95 bytes of an inflated background record. A shorter record is
// refused (EHarbex): its colours and fonts would be guesses. Bytes after
// the 95th are ignored.
BackgroundRecord ParseBackgroundRecord(std::string_view bytes);

// 38 bytes. A length byte above 31 is taken as 31, the room the field has.
FontRecord ParseFontRecord(std::string_view bytes);

}  // namespace harbex::package
