// The build machine's files that go into a package: glob expansion and the
// file table's columns computed from each file.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "package/writer/PackageWriter.h"

namespace harbex::build {

// The files a project source names, relative to base. A pattern may use *
// and ? in its last part only; matches come sorted by name so that builds
// are reproducible. A plain path gives itself when it is a file.
std::vector<std::filesystem::path> ExpandSource(const std::filesystem::path& base, const std::string& source,
                                                std::string& error);

// What one stored file can be: its length is a signed 32-bit number.
inline constexpr std::uintmax_t kMaxInputSize = 0x7FFFFFFF;

// The whole file with its date (DOS form, local time) and version; nullopt
// with error set when it cannot be read or is larger than kMaxInputSize,
// which is decided before it is read.
std::optional<package::FileSpec> ReadInputFile(const std::filesystem::path& path, std::string& error);

// The same for a stored file, whose bytes are read only when the package is
// written (FileSpec::source): its size and version are taken now.
std::optional<package::FileSpec> ListInputFile(const std::filesystem::path& path, std::string& error);

bool MatchesPattern(const std::string& name, const std::string& pattern);

}  // namespace harbex::build
