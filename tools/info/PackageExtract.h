// harbex-info extract: the files of chosen components, written below one
// folder and never outside it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace harbex::info {

struct ExtractResult {
    std::size_t written = 0;
    std::vector<std::string> problems;  // refused names, damaged files, write failures
};

// components: names of the components to extract; empty = those selected
// by default and the ones they depend on. An unknown name throws
// EHarbex(General); a damaged package throws EHarbex of its own kind.
ExtractResult ExtractPackage(const std::filesystem::path& package, const std::filesystem::path& dir,
                             const std::vector<std::string>& components);

// The relative folder a top-level stored name stands for below the target
// ("%APPFOLDER%\Bin" gives APPFOLDER/Bin); nullopt for a name that could
// leave the target (absolute paths, drive letters, "..", ...).
std::optional<std::filesystem::path> TopFolderPath(const std::string& storedName);
// One folder or file name; nullopt when it is not a plain name.
std::optional<std::filesystem::path> PlainName(const std::string& name);

}  // namespace harbex::info
