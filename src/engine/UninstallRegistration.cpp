#include "engine/UninstallRegistration.h"

#include <algorithm>

#include "common/AnsiCase.h"
#include "common/Paths.h"
#include "engine/InstallPlaces.h"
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

void WriteOrClear(platform::Registry& registry, RegRoot root, const std::string& key, const char* name,
                  const std::string& text) {
    if (!text.empty()) registry.WriteString(root, key, name, text);
    else if (registry.ReadValue(root, key, name)) registry.DeleteValue(root, key, name);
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
    const RegRoot root = RegistrationRoot(state.Target);
    const std::string indexRoot = LogRootName(root, false) + "\\";
    registry.WriteString(root, kInstallationIndexKey, product.ProductName, state.LogFileName);
    state.RegistryLogLines.Add(indexRoot + kInstallationIndexKey + "\t" + product.ProductName);

    const std::string key = std::string(kUninstallListKey) + product.ProductName;
    platform::Registry& entry = ProductView(state.Target, registry);
    const std::string entryRoot = LogRootName(root, state.Target.x64) + "\\";
    entry.WriteString(root, key, "DisplayName", product.FullTitle);
    entry.WriteString(root, key, "UninstallString", UninstallCommand(state));
    state.RegistryLogLines.Add(entryRoot + key + "\tDisplayName");
    state.RegistryLogLines.Add(entryRoot + key + "\tUninstallString");

    // What the list of programs, winget and deployment tools read besides.
    entry.WriteString(root, key, "QuietUninstallString", QuietUninstallCommand(state));
    WriteOrClear(entry, root, key, "DisplayVersion", product.ProductVersion);
    WriteOrClear(entry, root, key, "Publisher", product.PublisherName);
    WriteOrClear(entry, root, key, "URLInfoAbout",
                 product.ProductUrl.empty() ? product.PublisherUrl : product.ProductUrl);
    WriteOrClear(entry, root, key, "InstallLocation", ApplicationFolder(state));
    WriteOrClear(entry, root, key, "DisplayIcon", DisplayIconPath(state));
    entry.WriteDword(root, key, "EstimatedSize", EstimatedSizeKB(state));
    // The uninstaller only removes.
    entry.WriteDword(root, key, "NoModify", 1);
    entry.WriteDword(root, key, "NoRepair", 1);
}

void WriteRegistrySection(LogSink& log, const InstallationState& state) {
    for (const auto& line : state.RegistryLogLines) log.WriteLine(line);
    log.EndSection();
}

}  // namespace harbex::engine
