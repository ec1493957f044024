#include "engine/ObsoleteFiles.h"

#include "engine/RunTexts.h"
#include "package/ScheduleAtRestart.h"

namespace harbex::engine {

void HandleObsoleteFiles(InstallationState& state, const WorkLists& lists, LogSink& log, RunUi& ui) {
    if (!state.ObsoleteFiles) return;
    SortedTextList& obsolete = *state.ObsoleteFiles;
    obsolete.RemoveAllIn(lists.LoggedPaths);
    if (state.Update.RemoveObsolete()) {
        if (obsolete.Empty()) return;
        ProgressRow& row = ui.AddProgressRow(RunText(state, 44, std::string()));
        row.SetMax(obsolete.Size());
        // Removing files removes the folders they empty.
        state.Extraction.ForgetFolders();
        // A file that can be neither deleted nor scheduled stays in the log,
        // so that the uninstaller still knows of it.
        for (const auto& path : obsolete)
            if (!package::DeleteOrSchedule(state.Extraction, path)) log.WriteLine(path);
    } else {
        for (const auto& path : obsolete) log.WriteLine(path);
    }
}

}  // namespace harbex::engine
