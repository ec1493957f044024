// What makes an installation findable: its value in the installation index
// and its entry in the system's list of installed programs.
#pragma once

#include <cstdint>
#include <string>

#include "common/ProductKey.h"
#include "engine/InstallationState.h"
#include "engine/LogSink.h"
#include "platform/Platform.h"

namespace harbex::engine {

// Below HKEY_LOCAL_MACHINE: one value per product, named by ProductName,
// holding the path of the product's installation log.
inline constexpr const char* kInstallationIndexKey = kProductKey;
inline constexpr const char* kUninstallListKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
inline constexpr const char* kLocalMachineLogRoot = "HKEY_LOCAL_MACHINE\\";

// Every value of a product's uninstall entry, in the order they are
// written. Only the first two have lines of their own in the log; the
// uninstaller removes the others with them, as the entry's own values.
inline constexpr const char* kUninstallEntryValues[] = {
    "DisplayName",     "UninstallString", "QuietUninstallString", "DisplayVersion", "Publisher", "URLInfoAbout",
    "InstallLocation", "DisplayIcon",     "EstimatedSize",        "NoModify",       "NoRepair"};

// The uninstaller's installed path (the last file of the package), a blank
// and the log's path in double quotes.
std::string UninstallCommand(const InstallationState& state);
// The same, removing the product with no window and no question: what a
// deployment tool runs, which waits for its exit code.
std::string QuietUninstallCommand(const InstallationState& state);

// The installed size of the product's own files in KB, rounded up: every
// file this run installed but the uninstaller, which all products share.
std::uint32_t EstimatedSizeKB(const InstallationState& state);
// The product's icon as installed: the installed copy of the package's
// icon file (the start-up copy goes when the session ends), else the
// uninstaller, whose icon the list of programs then shows.
std::string DisplayIconPath(const InstallationState& state);

// Sets the index value and the uninstall entry's values, and adds the
// three lines of the index value, "DisplayName" and "UninstallString" to
// RegistryLogLines. An entry value the package leaves empty is removed, so
// that none is left from an earlier release. Registry failures are not
// reported: the lines are added regardless, so the uninstaller still
// removes whatever did get written.
void WriteUninstallRegistration(InstallationState& state, platform::Registry& registry);

// The log's registry section: every line of RegistryLogLines in sorted
// order, then the section's end.
void WriteRegistrySection(LogSink& log, const InstallationState& state);

}  // namespace harbex::engine
