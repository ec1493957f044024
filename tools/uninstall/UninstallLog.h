// The installation log as the uninstaller takes it: read whole and checked
// before anything is removed.
//
// A log that cannot be read to the end of a section, or that names anything
// the installation could not have written (a relative path, a path that
// climbs with "..", a registry line outside HKEY_CURRENT_USER and
// HKEY_LOCAL_MACHINE or on one of the system's own keys), is refused as a
// whole: nothing of it is removed. A log that stops cleanly after a closed
// section, as the log of an installation that stopped early does, is taken
// with the sections it has.
#pragma once

#include <string>
#include <vector>

#include "common/Errors.h"
#include "engine/LogReaderModel.h"
#include "platform/Platform.h"
#include "tools/uninstall/LogEntryChecks.h"

namespace harbex::uninstall {

struct UninstallLog {
    std::string Path;
    engine::InstallationLogModel Model;
    // The files section without repeats (ignoring case), in log order, so
    // that no shared count is taken down twice for one installation.
    std::vector<std::string> Files;
    std::vector<RegistryLine> Registry;
    std::vector<engine::LogFileType> FileTypes;
    std::vector<std::string> Registrations;
    // Folders the log marks as shared ("*"): they are never removed.
    std::vector<std::string> SharedFolders;
};

// The log is not the one the installation or the last removal wrote:
// someone changed it since, and it cannot say what is the product's.
class ELogChanged : public EHarbex {
public:
    explicit ELogChanged(std::string message) : EHarbex(std::move(message), ErrorKind::Format) {}
};

// Throws EHarbex with the message for the user when the log cannot be
// opened or read, or is damaged; the message names the line. Throws
// ELogChanged when its recorded digest does not match.
UninstallLog LoadUninstallLog(platform::Platform& platform, const std::string& path);

}  // namespace harbex::uninstall
