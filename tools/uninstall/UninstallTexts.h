// The uninstaller's texts: the six text lines of the log (texts 59 to 64 of
// the package), each with one role. Empty lines fall back on English.
#pragma once

#include <string>

#include "engine/LogReaderModel.h"
#include "platform/Platform.h"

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

// The caption of every box and of the window: the product's full title.
// Before the log is read (or when it cannot be), the title the list of
// programs shows for the product whose index names this log; the system's
// own name when none does.
std::string TitleOfLog(platform::Platform& platform, const std::string& logPath);
inline constexpr const char* kUntitledCaption = "Ulverin Harbex";

}  // namespace harbex::uninstall
