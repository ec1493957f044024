// The start-up files: the package's first files (icon, readme, licence,
// support library), extracted into the session's temporary folder while the
// wizard is set up, before anything is installed.
#pragma once

#include <cstddef>
#include <string>

#include "package/extraction/ExtractionContext.h"

namespace harbex::package {

// Extracts the next block of the package as the start-up file name into
// TempFolder and records it in StartupFileNames/StartupFilePaths; returns its
// file index (its position in those lists). When TempFolder already holds
// that name the copy is numbered: readme.txt becomes readme2.txt, then
// readme3.txt...; a name without an extension gets the number at its end
// (README becomes README2). The name must be a plain file name: one with a
// folder, a drive or a parent reference in it is refused, so that nothing is
// written outside TempFolder before the user has agreed to anything.
std::size_t ExtractStartupFile(ExtractionContext& context, const std::string& name);

// Writes the next block of the package (int32 length, zlib stream) to path,
// replacing a file that is there. Every failure, also a block length of 0
// or less, raises "An error occurred while trying to extract <path> from
// the setup package:" and the reason on the next line.
void ExtractBlockToFile(ExtractionContext& context, const std::string& path);

}  // namespace harbex::package
