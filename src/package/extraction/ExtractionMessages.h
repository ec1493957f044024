// The messages of the extraction errors, built from the package's texts:
// the formatted text, two carriage returns and the closing text 70.
#pragma once

#include <string>

#include "package/extraction/ExtractionContext.h"

namespace harbex::package {

// Text 72: a stored file could not be read from the package.
std::string ReadErrorMessage(const ExtractionContext& context, const std::string& target);
// Text 73: a file could not be written; reason when one is known.
std::string WriteErrorMessage(const ExtractionContext& context, const std::string& target,
                              const std::string* reason = nullptr);
// Text 74: a folder could not be created; caught is the reason when one is known.
std::string FolderErrorMessage(const ExtractionContext& context, const std::string& folder, const std::string* caught);

// The fixed message of a start-up file that could not be extracted.
std::string StartupErrorMessage(const std::string& path, const std::string& caught);

}  // namespace harbex::package
