// The engine a setup.exe carries in front of its setup data, as the
// launcher record describes it (package/LauncherLayout.h).
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "package/LauncherLayout.h"

namespace harbex::info {

// The launcher record of the file at path; nullopt for a bare package (or a
// setup.exe whose record does not hold, which the launcher refuses too).
std::optional<package::launcher::Record> ReadSetupRecord(const std::filesystem::path& path);

// The engine as the launcher unpacks it: inflated and checked against the
// record's size and CRC-32, or as stored for a setup.exe of layout 1.
// nullopt with the reason in problem.
std::optional<std::string> ReadSetupEngine(const std::filesystem::path& path, const package::launcher::Record& record,
                                           std::string& problem);

// One line of the record for the summary: where the engine is and how it is stored.
std::string DescribeRecord(const package::launcher::Record& record);

}  // namespace harbex::info
