#include "engine/ObsoleteFiles.h"

#include "common/AnsiCase.h"
#include "common/Paths.h"
#include "engine/RunTexts.h"
#include "package/extraction/ScheduleAtRestart.h"

namespace harbex::engine {
namespace {

void Decide(const InstallationState& state, const std::string& line) {
    if (state.Decisions) state.Decisions->Line(line);
}

}  // namespace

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
        for (const auto& path : obsolete) {
            if (const std::string link = state.Extraction.Files.LinkAbove(path, trusted); !link.empty()) {
                Decide(state, "obsolete file kept: " + path + " (reached through the link " + link + ")");
                log.WriteLine(path);
            } else if (!state.Extraction.Files.Query(path)) {
                Decide(state, "obsolete file already gone: " + path);
            } else if (!package::DeleteOrSchedule(state.Extraction, path)) {
                Decide(state, "obsolete file kept: " + path + " (it can be neither deleted nor deleted at restart)");
                log.WriteLine(path);
            } else if (state.Extraction.Files.Query(path)) {
                Decide(state, "obsolete file deleted at restart: " + path + " (in use)");
            } else {
                Decide(state, "obsolete file deleted: " + path);
            }
        }
    } else {
        for (const auto& path : obsolete) {
            Decide(state, "obsolete file kept: " + path +
                              " (the package keeps obsolete files: it stays, and goes with this installation)");
            log.WriteLine(path);
        }
    }
}

}  // namespace harbex::engine
