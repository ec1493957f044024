// What makes an installation findable: its value in the installation index
// and its entry in the system's list of installed programs.
#pragma once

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

// The uninstaller's installed path (the last file of the package), a blank
// and the log's path in double quotes.
std::string UninstallCommand(const InstallationState& state);

// Sets the index value and the uninstall entry's "DisplayName" and
// "UninstallString", and adds their three lines to RegistryLogLines.
// Registry failures are not reported: the lines are added regardless, so
// the uninstaller still removes whatever did get written.
void WriteUninstallRegistration(InstallationState& state, platform::Registry& registry);

// The log's registry section: every line of RegistryLogLines in sorted
// order, then the section's end.
void WriteRegistrySection(LogSink& log, const InstallationState& state);

}  // namespace harbex::engine
