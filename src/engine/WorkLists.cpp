#include "engine/WorkLists.h"

#include "engine/RunFolders.h"

#include <algorithm>
#include <type_traits>
#include <variant>

#include "common/Errors.h"
#include "common/FormatText.h"
#include "common/Paths.h"
#include "package/FolderContent.h"

namespace harbex::engine {

namespace {

// An icon file the table lacks is treated as no icon file at all.
std::uint16_t CheckedIconIndex(const package::FileTable& table, std::uint16_t index) {
    return table.Valid(index) ? index : package::kNoFileIndex;
}

void AddFile(WorkLists& lists, InstallationState& state, const std::string& prefix, bool shared,
             const package::ContentFile& file) {
    const auto& table = state.Files;
    if (!table.Valid(file.fileIndex)) return;
    TFileEntry entry;
    entry.Path = prefix + table.Names[file.fileIndex];
    entry.FileIndex = file.fileIndex;
    entry.Shared = shared;
    entry.Mode = file.mode;
    entry.Permanent = file.permanent;
    entry.Register = file.registerFile;
    auto& entries = lists.FileEntries;
    auto at = std::upper_bound(entries.begin(), entries.end(), entry.FileIndex,
                               [](std::uint16_t index, const TFileEntry& e) { return index < e.FileIndex; });
    entries.insert(at, std::move(entry));
}

void AddShortcut(WorkLists& lists, InstallationState& state, const std::string& prefix,
                 const package::ContentShortcut& shortcut) {
    const auto& table = state.Files;
    if (!table.Valid(shortcut.targetIndex)) return;
    TShortcutEntry entry;
    entry.TargetIndex = shortcut.targetIndex;
    entry.IconFileIndex = CheckedIconIndex(table, shortcut.iconFileIndex);
    entry.Path = ChangeExtension(prefix + FileNamePart(table.Names[shortcut.targetIndex]), ".lnk");
    entry.Name = shortcut.name;
    entry.Description = shortcut.description;
    entry.Arguments = shortcut.arguments;
    entry.IconIndex = shortcut.iconIndex;
    lists.ShortcutEntries.push_back(std::move(entry));
}

void AddUrl(WorkLists& lists, InstallationState& state, const std::string& prefix,
            const package::ContentInternetShortcut& url) {
    TUrlEntry entry;
    entry.Url = url.url;
    entry.Name = url.name;
    entry.Path = prefix + url.name + ".url";
    entry.IconFileIndex = CheckedIconIndex(state.Files, url.iconFileIndex);
    entry.IconIndex = url.iconIndex;
    lists.UrlEntries.push_back(std::move(entry));
}

std::string WithTitle(const InstallationState& state, int text) {
    return FormatText(state.Texts.GetText(text), {state.Product.FullTitle}, UnusedArgs::Ignore);
}

}  // namespace

void CollectFolderEntries(WorkLists& lists, InstallationState& state, std::string prefix,
                          const package::TComponentFolder& folder) {
    state.FileTargets.Grow(state.Files.Count());
    if (!prefix.empty() && prefix.back() != '\\') prefix += '\\';
    for (const auto& [entryText, subfolder] : folder.Subfolders)
        if (subfolder) CollectFolderEntries(lists, state, prefix + entryText, *subfolder);

    for (const auto& entry : package::DecodeFolderContent(folder.Content).entries) {
        std::visit(
            [&](const auto& item) {
                using T = std::decay_t<decltype(item)>;
                if constexpr (std::is_same_v<T, package::ContentFile>)
                    AddFile(lists, state, prefix, folder.Shared, item);
                else if constexpr (std::is_same_v<T, package::ContentShortcut>) AddShortcut(lists, state, prefix, item);
                else AddUrl(lists, state, prefix, item);
            },
            entry);
    }
}

WorkLists BuildWorkLists(InstallationState& state) {
    if (state.Files.Count() == 0)
        throw EHarbex("The package holds no files: the uninstaller is missing.", ErrorKind::ListIndex);
    if (state.Files.Count() > 0x10000)
        throw EHarbex("The package's file table holds more files than a file index can name.", ErrorKind::ListIndex);
    WorkLists lists;
    state.FileTargets.Reset(state.Files.Count());
    for (const auto& component : state.Components)
        if ((component.Selected || component.Required) && component.RootFolder)
            CollectFolderEntries(lists, state, std::string(), *component.RootFolder);

    const auto last = static_cast<std::uint16_t>(state.Files.Count() - 1);
    TFileEntry uninstaller;
    // One user's uninstaller stays in that product's folder, where another
    // publisher's product, installing its own, never replaces or runs it.
    const bool perUser = state.Target.PerUser();
    uninstaller.Path =
        (perUser ? ApplicationFolder(state) : state.Folders.Known.WindowsFolder) + "\\" + kUninstallerName;
    uninstaller.FileIndex = last;
    uninstaller.Shared = !perUser;
    uninstaller.Mode = 1;
    lists.FileEntries.insert(lists.FileEntries.begin(), std::move(uninstaller));

    // A file's target is the last entry found for it (entries of one index
    // stand in the order found), the uninstaller's the uninstaller entry.
    auto& entries = lists.FileEntries;
    for (std::size_t i = 1; i < entries.size(); ++i)
        if (i + 1 == entries.size() || entries[i + 1].FileIndex != entries[i].FileIndex)
            state.FileTargets.Refer(entries[i].FileIndex, entries[i].Path);
    state.FileTargets.Refer(last, entries.front().Path);
    lists.TargetsReferred(state.FileTargets);

    if (state.Uninstall.uninstallShortcut) {
        TShortcutEntry shortcut;
        shortcut.TargetIndex = last;
        shortcut.Path = state.Folders.ExpandFolder("%APPMENU%\\UnHarbex.lnk").first;
        shortcut.Name = WithTitle(state, 65);
        shortcut.Description = WithTitle(state, 59);
        shortcut.Arguments = "\"" + state.LogFileName + "\"";
        if (shortcut.Path.empty() || shortcut.Path[0] != '%') lists.ShortcutEntries.push_back(std::move(shortcut));
    }
    return lists;
}

WorkLists::WorkLists(WorkLists&& other) noexcept
    : FileEntries(std::move(other.FileEntries)),
      ShortcutEntries(std::move(other.ShortcutEntries)),
      UrlEntries(std::move(other.UrlEntries)),
      LoggedPaths(std::move(other.LoggedPaths)),
      referredBy_(other.referredBy_) {
    other.referredBy_ = nullptr;
}

WorkLists::~WorkLists() {
    if (referredBy_) referredBy_->TakeOver();
}

}  // namespace harbex::engine
