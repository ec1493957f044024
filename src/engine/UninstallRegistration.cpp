#include "engine/UninstallRegistration.h"

#include <algorithm>

#include "common/AnsiCase.h"
#include "common/Paths.h"
#include "engine/RunFolders.h"

namespace harbex::engine {

using platform::RegRoot;

namespace {

// The uninstaller is the last file of the table.
std::size_t UninstallerIndex(const InstallationState& state) { return state.Files.Count() - 1; }

const std::string& UninstallerPath(const InstallationState& state) {
    static const std::string none;
    const std::size_t count = state.Files.Count();
    return count > 0 && count - 1 < state.FileTargets.size() ? state.FileTargets[count - 1] : none;
}

void WriteOrClear(platform::Registry& registry, const std::string& key, const char* name, const std::string& text) {
    if (!text.empty())
        registry.WriteString(RegRoot::LocalMachine, key, name, text);
    else if (registry.ReadValue(RegRoot::LocalMachine, key, name))
        registry.DeleteValue(RegRoot::LocalMachine, key, name);
}

}  // namespace

std::string UninstallCommand(const InstallationState& state) {
    return UninstallerPath(state) + " \"" + state.LogFileName + "\"";
}

std::string QuietUninstallCommand(const InstallationState& state) {
    return UninstallCommand(state) + " /silent /noprompt";
}

std::uint32_t EstimatedSizeKB(const InstallationState& state) {
    std::uint64_t bytes = 0;
    const std::size_t count = std::min(state.Files.Count(), state.FileTargets.size());
    for (std::size_t i = 0; i < count; ++i)
        if (i != UninstallerIndex(state) && !state.FileTargets[i].empty() && i < state.Files.Size.size())
            bytes += state.Files.Size[i];
    const std::uint64_t kb = (bytes + 1023) / 1024;
    return kb > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(kb);
}

std::string DisplayIconPath(const InstallationState& state) {
    const std::string& icon = state.Product.IconFile;
    if (!icon.empty()) {
        const std::size_t count = std::min(state.Files.Count(), state.FileTargets.size());
        // Past the start-up files, which are not installed.
        for (std::size_t i = state.Extraction.StartupFileNames.size(); i < count; ++i)
            if (i != UninstallerIndex(state) && !state.FileTargets[i].empty() &&
                AnsiSameText(FileNamePart(state.FileTargets[i]), FileNamePart(icon)))
                return state.FileTargets[i];
    }
    return UninstallerPath(state);
}

void WriteUninstallRegistration(InstallationState& state, platform::Registry& registry) {
    const ProductInfo& product = state.Product;
    registry.WriteString(RegRoot::LocalMachine, kInstallationIndexKey, product.ProductName, state.LogFileName);
    state.RegistryLogLines.Add(std::string(kLocalMachineLogRoot) + kInstallationIndexKey + "\t" +
                               product.ProductName);

    const std::string key = std::string(kUninstallListKey) + product.ProductName;
    registry.WriteString(RegRoot::LocalMachine, key, "DisplayName", product.FullTitle);
    registry.WriteString(RegRoot::LocalMachine, key, "UninstallString", UninstallCommand(state));
    state.RegistryLogLines.Add(kLocalMachineLogRoot + key + "\tDisplayName");
    state.RegistryLogLines.Add(kLocalMachineLogRoot + key + "\tUninstallString");

    // What the list of programs, winget and deployment tools read besides.
    registry.WriteString(RegRoot::LocalMachine, key, "QuietUninstallString", QuietUninstallCommand(state));
    WriteOrClear(registry, key, "DisplayVersion", product.ProductVersion);
    WriteOrClear(registry, key, "Publisher", product.PublisherName);
    WriteOrClear(registry, key, "URLInfoAbout", product.ProductUrl.empty() ? product.PublisherUrl : product.ProductUrl);
    WriteOrClear(registry, key, "InstallLocation", ApplicationFolder(state));
    WriteOrClear(registry, key, "DisplayIcon", DisplayIconPath(state));
    registry.WriteDword(RegRoot::LocalMachine, key, "EstimatedSize", EstimatedSizeKB(state));
    // The uninstaller only removes.
    registry.WriteDword(RegRoot::LocalMachine, key, "NoModify", 1);
    registry.WriteDword(RegRoot::LocalMachine, key, "NoRepair", 1);
}

void WriteRegistrySection(LogSink& log, const InstallationState& state) {
    for (const auto& line : state.RegistryLogLines) log.WriteLine(line);
    log.EndSection();
}

}  // namespace harbex::engine
