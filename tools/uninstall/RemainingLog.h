// The log of what an uninstallation could not remove: the same format as
// the installation's, with the header, folders and components as they were
// and only the entries that are left.
#pragma once

#include <string>
#include <vector>

#include "engine/LogReaderModel.h"
#include "platform/Platform.h"

namespace harbex::uninstall {

struct RemainingEntries {
    std::vector<std::string> Files;
    std::vector<std::string> RegistryLines;
    std::vector<engine::LogFileType> FileTypes;
    std::vector<std::string> Registrations;
};

std::string FormatRemainingLog(const engine::InstallationLogModel& model, const RemainingEntries& left);

// Writes beside the log and then replaces it, so that a failed write never
// leaves a log shorter than the truth, and records the new log's digest
// below root, the installation's. False when the log stays as it was.
bool ReplaceLog(platform::Platform& platform, platform::RegRoot root, const std::string& logPath,
                const std::string& text);

}  // namespace harbex::uninstall
