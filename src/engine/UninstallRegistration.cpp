/*
 * Registers the product under its name and records each value as a log line of root, key, tab and
 * value name. The lines gather in state.RegistryLogLines until WriteRegistrySection puts them in
 * the log, so that call must come after the registration.
 */
#include "engine/UninstallRegistration.h"

namespace harbex::engine {

using platform::RegRoot;

std::string UninstallCommand(const InstallationState& state) {
    const std::size_t count = state.Files.Count();
    // The count is tested first because count - 1 is unsigned and would wrap around for an empty
    // table. A target list too short for the last file gives an empty path.
    const std::string uninstaller =
        count > 0 && count - 1 < state.FileTargets.size() ? state.FileTargets[count - 1] : std::string();
    return uninstaller + " \"" + state.LogFileName + "\"";
}

void WriteUninstallRegistration(InstallationState& state, platform::Registry& registry) {
    const std::string& product = state.Product.ProductName;
    registry.WriteString(RegRoot::LocalMachine, kInstallationIndexKey, product, state.LogFileName);
    state.RegistryLogLines.Add(std::string(kLocalMachineLogRoot) + kInstallationIndexKey + "\t" + product);

    const std::string uninstallKey = std::string(kUninstallListKey) + product;
    registry.WriteString(RegRoot::LocalMachine, uninstallKey, "DisplayName", state.Product.FullTitle);
    registry.WriteString(RegRoot::LocalMachine, uninstallKey, "UninstallString", UninstallCommand(state));
    state.RegistryLogLines.Add(kLocalMachineLogRoot + uninstallKey + "\tDisplayName");
    state.RegistryLogLines.Add(kLocalMachineLogRoot + uninstallKey + "\tUninstallString");
}

void WriteRegistrySection(LogSink& log, const InstallationState& state) {
    for (const auto& line : state.RegistryLogLines) log.WriteLine(line);
    log.EndSection();
}

}  // namespace harbex::engine
