#include "engine/Shortcuts.h"

#include <exception>

#include "common/Errors.h"
#include "common/FormatText.h"
#include "common/Paths.h"
#include "engine/InternetShortcut.h"
#include "package/extraction/ExtractionFolders.h"

namespace harbex::engine {

namespace {

constexpr int kTextMakingShortcut = 41;

// Null stands for the no-file marker, an index past the end and a file without a target path. The
// pointer leads into state.FileTargets, so that vector must not change while it is in use.
const std::string* InstalledPath(const InstallationState& state, std::uint16_t index) {
    if (index == package::kNoFileIndex || index >= state.FileTargets.size() || state.FileTargets[index].empty())
        return nullptr;
    return &state.FileTargets[index];
}

// The target's folder without its final backslash, except for a drive
// root ("C:\"), which needs it to name the root rather than the drive's
// current folder.
std::string WorkingFolderOf(const std::string& target) {
    std::string folder = FolderPart(target);
    return folder.size() <= 3 ? folder : StripTrailingBackslash(folder);
}

void MakeShellShortcut(const TShortcutEntry& entry, const std::string& target, InstallationState& state,
                       TShellLink& shellLink, WorkLists& lists, LogSink& log, ProgressRow& row) {
    row.SetCaption(FormatTextWith(state.Texts.GetText(kTextMakingShortcut), target));
    shellLink.Description = entry.Description;
    shellLink.Arguments = entry.Arguments;
    shellLink.Path = target;
    shellLink.WorkingDirectory = WorkingFolderOf(target);
    // Each branch sets both icon fields, because the link object still holds those of the previous
    // shortcut. When a named icon file was not installed, the index is reset to 0 too, since it
    // counted within that file and not within the target.
    if (entry.IconFileIndex == package::kNoFileIndex) {
        shellLink.IconPath.clear();
        shellLink.IconIndex = entry.IconIndex;
    } else if (const std::string* icon = InstalledPath(state, entry.IconFileIndex)) {
        shellLink.IconPath = *icon;
        shellLink.IconIndex = entry.IconIndex;
    } else {
        shellLink.IconPath.clear();
        shellLink.IconIndex = 0;
    }
    package::MakeFolder(state.Extraction, FolderPart(entry.Path));
    // With the path "C:\Menu\app.lnk" and the name "My App" the file becomes "C:\Menu\My App.lnk".
    std::string path = entry.Name.empty() ? entry.Path : FolderPart(entry.Path) + entry.Name + ".lnk";
    shellLink.SaveToFile(path);
    lists.LoggedPaths.Add(path);
    log.WriteLine(path);
}

void MakeInternetShortcut(const TUrlEntry& entry, InstallationState& state, WorkLists& lists, LogSink& log) {
    const std::string* icon =
        entry.IconFileIndex == package::kNoFileIndex ? nullptr : InstalledPath(state, entry.IconFileIndex);
    package::MakeFolder(state.Extraction, FolderPart(entry.Path));
    WriteInternetShortcut(state.Extraction.Files, entry.Path, entry.Url, icon ? *icon : std::string(), entry.IconIndex);
    lists.LoggedPaths.Add(entry.Path);
    log.WriteLine(entry.Path);
}

}  // namespace

void MakeShortcuts(WorkLists& lists, InstallationState& state, TShellLink& shellLink, LogSink& log, ProgressRow& row,
                   RunUi& ui) {
    std::uint64_t handled = 0;
    for (const auto& entry : lists.ShortcutEntries) {
        if (const std::string* target = InstalledPath(state, entry.TargetIndex))
            MakeShellShortcut(entry, *target, state, shellLink, lists, log, row);
        row.SetPosition(++handled);
        ui.Repaint();
    }
    for (const auto& entry : lists.UrlEntries) {
        // An internet shortcut is a convenience: one that cannot be written
        // must not cost the user the rest of the installation.
        try {
            MakeInternetShortcut(entry, state, lists, log);
        } catch (const EAbort&) {
            throw;
        } catch (const std::exception&) {}
        row.SetPosition(++handled);
        ui.Repaint();
    }
}

}  // namespace harbex::engine
