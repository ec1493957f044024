// Finding the product's previous installation and taking over its choices.
//
// The installation index names the previous log; its header tells which
// release is installed, its body gives the folders, components, files,
// registry lines and file types that the new installation takes over, so
// that the new log still covers everything the old one did.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/InstallationState.h"
#include "engine/LogReaderModel.h"
#include "platform/Platform.h"

namespace harbex::engine {

// What the welcome screen shows and how its buttons change; the wizard
// applies it.
struct PreviousInstallationOutcome {
    enum class Button { Install, Components, Exit };

    // Lines added below the welcome text, in order.
    std::vector<std::string> WelcomeLines;
    // Appended to the hints of Install and Components (each begins with a blank).
    std::string InstallHintSuffix;
    std::string ComponentsHintSuffix;
    // The default button; Install unless the comparison of releases moved it.
    Button DefaultButton = Button::Install;
    // The button that gets the focus; none = leave the focus as it is.
    std::optional<Button> FocusButton;
    // Install, Components and Advanced are disabled (installing is blocked).
    bool DisableInstallButtons = false;

    // The previous log as read; empty when none was found. HeaderStop and
    // BodyStop tell where a damaged log stopped being read.
    std::optional<InstallationLogModel> PreviousLog;
};

// Looks up ProductName in the installation index and reads the log it
// names. Sets LogFileName (empty when there is no previous installation),
// InstallBlocked, ObsoleteFiles, RegistryLogLines, and updates the named
// folders, the components' Selected, PreviouslyInstalled and Required marks
// and the file types. Nothing is reported: a missing or unreadable log
// means no previous installation, and a damaged one gives what was read up
// to its first error. componentsAvailable: at least one component can be
// chosen.
PreviousInstallationOutcome PreviousInstallation(InstallationState& state, platform::Platform& platform,
                                                 bool componentsAvailable);

// The steps of the above on a log already read, for tests and tools.
// ApplyPreviousRelease compares releases and fills the welcome lines;
// ApplyPreviousLog takes over the body's contents.
void ApplyPreviousRelease(InstallationState& state, const LogHeaderFields& header, bool componentsAvailable,
                          PreviousInstallationOutcome& outcome);
void ApplyPreviousLog(InstallationState& state, const InstallationLogModel& log, platform::FileSystem& files);

}  // namespace harbex::engine
