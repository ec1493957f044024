#include "engine/ObsoleteFiles.h"

#include "common/AnsiCase.h"
#include "common/Paths.h"
#include "engine/RunTexts.h"
#include "package/extraction/ScheduleAtRestart.h"

namespace harbex::engine {

void HandleObsoleteFiles(InstallationState& state, const WorkLists& lists, LogSink& log, RunUi& ui,
                         const std::function<bool(std::string_view)>& loggedFile) {
    if (!state.ObsoleteFiles) return;
    SortedTextList& obsolete = *state.ObsoleteFiles;
    obsolete.RemoveAllIn(lists.LoggedPaths);
    obsolete.RemoveIf([&](const std::string& path) { return loggedFile(path); });
    if (state.Update.RemoveObsolete()) {
        if (obsolete.Empty()) return;
        ProgressRow& row = ui.AddProgressRow(RunText(state, 44, std::string()));
        row.SetMax(obsolete.Size());
        // Removing files removes the folders they empty.
        state.Extraction.ForgetFolders();
        // Below the named folders, a folder replaced by a link leads
        // somewhere that is not the product's: what it holds is not removed.
        const auto trusted = [&state](const std::string& folder) {
            for (const auto& entry : state.Folders.Named)
                if (AnsiSameText(StripTrailingBackslash(entry.Folder.Path), folder)) return true;
            return false;
        };
        // A file that can be neither deleted nor scheduled stays in the log,
        // so that the uninstaller still knows of it.
        for (const auto& path : obsolete)
            if (!state.Extraction.Files.LinkAbove(path, trusted).empty() ||
                !package::DeleteOrSchedule(state.Extraction, path))
                log.WriteLine(path);
    } else {
        for (const auto& path : obsolete) log.WriteLine(path);
    }
}

}  // namespace harbex::engine
