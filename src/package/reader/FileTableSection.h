// The file table: stored file names, then five raw columns for every file
// index (start-up files first).
#pragma once

#include <string>
#include <vector>

#include "package/PackageData.h"

namespace harbex::package {

class PackageReader;

// startupNames: the start-up files extracted so far, in file-index order.
// Refused (EHarbex): a table with no file at all (the last file is the
// uninstaller), more files than a 16-bit index can name, and a stored
// file whose position is negative.
FileTable ReadFileTable(PackageReader& reader, const std::vector<std::string>& startupNames);

}  // namespace harbex::package
