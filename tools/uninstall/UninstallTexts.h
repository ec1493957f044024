// The uninstaller's texts: the six text lines of the log (texts 59 to 64 of
// the package), each with one role. Empty lines fall back on English.
#pragma once

#include <string>

#include "engine/LogReaderModel.h"

namespace harbex::uninstall {

struct UninstallTexts {
    std::string Heading;     // 59: "Remove %s from this computer", %s = the full title
    std::string Question;    // 60: asks whether to remove the product
    std::string Progress;    // 61: shown while removing
    std::string Done;        // 62: the product was removed
    std::string Restart;     // 63: some files go at the next restart
    std::string NotRemoved;  // 64: introduces the list of what is left
};

UninstallTexts TextsFromLog(const engine::LogHeaderFields& header);

}  // namespace harbex::uninstall
