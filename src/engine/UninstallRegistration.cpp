#include "engine/UninstallRegistration.h"

#include "engine/InstallPlaces.h"

namespace harbex::engine {

using platform::RegRoot;

std::string UninstallCommand(const InstallationState& state) {
    const std::size_t count = state.Files.Count();
    const std::string uninstaller =
        count > 0 && count - 1 < state.FileTargets.size() ? state.FileTargets[count - 1] : std::string();
    return uninstaller + " \"" + state.LogFileName + "\"";
}

void WriteUninstallRegistration(InstallationState& state, platform::Registry& registry) {
    const std::string& product = state.Product.ProductName;
    const RegRoot root = RegistrationRoot(state.Target);
    const std::string indexRoot = LogRootName(root, false) + "\\";
    registry.WriteString(root, kInstallationIndexKey, product, state.LogFileName);
    state.RegistryLogLines.Add(indexRoot + kInstallationIndexKey + "\t" + product);

    const std::string uninstallKey = std::string(kUninstallListKey) + product;
    platform::Registry& entry = ProductView(state.Target, registry);
    const std::string entryRoot = LogRootName(root, state.Target.x64) + "\\";
    entry.WriteString(root, uninstallKey, "DisplayName", state.Product.FullTitle);
    entry.WriteString(root, uninstallKey, "UninstallString", UninstallCommand(state));
    state.RegistryLogLines.Add(entryRoot + uninstallKey + "\tDisplayName");
    state.RegistryLogLines.Add(entryRoot + uninstallKey + "\tUninstallString");
}

void WriteRegistrySection(LogSink& log, const InstallationState& state) {
    for (const auto& line : state.RegistryLogLines) log.WriteLine(line);
    log.EndSection();
}

}  // namespace harbex::engine
