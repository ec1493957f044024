/*
 * Installs the files of the work list, then has the shortcuts made and the obsolete files handled,
 * all inside one guard that also covers the end of the log section. One FileInstaller serves the
 * file entries, and extraction reports its bytes through a callback in the extraction state, which
 * moves the gauge. The count key is opened before the first file and closed before the obsolete
 * files are handled.
 */
#include "engine/FilesPhase.h"

#include "engine/ComponentFolders.h"
#include "engine/InstallFile.h"
#include "engine/ObsoleteFiles.h"

namespace harbex::engine {

namespace {

// The files gauge follows the extraction while the phase runs, and nothing
// is left pointing at the row once the phase is over.
class FilesGauge {
public:
    FilesGauge(package::ExtractionContext& context, ProgressRow& row) : context_(context) {
        // The callback gets increments, not totals: 100 and then 50 set the row to 100 and 150.
        // Kept files advance it too, by their table size.
        context_.AdvanceFilesGauge = [this, &row](std::uint64_t bytes) {
            position_ += bytes;
            row.SetPosition(position_);
        };
    }
    ~FilesGauge() { context_.AdvanceFilesGauge = nullptr; }
    // The callback holds this, and a copy's destructor would clear it for the original.
    FilesGauge(const FilesGauge&) = delete;
    FilesGauge& operator=(const FilesGauge&) = delete;

private:
    package::ExtractionContext& context_;
    std::uint64_t position_ = 0;
};

// The files of the selection, as the components page sizes them.
std::uint64_t GaugeMaximum(InstallationState& state) {
    state.SelectionSize = ComputeSelectionSize(state);
    return state.SelectionSize;
}

}  // namespace

void RunFilesPhase(InstallationState& state, platform::Platform& platform, RunUi& ui, RunPhases& phases,
                   RunLog& log, ErrorPrompt& prompt, WorkLists& lists) {
    FileInstaller installer(state, platform, ui, log, prompt, lists);
    installer.OpenCountKey();
    package::ScheduledDeletions deletions(state.Extraction);
    installer.SetScheduledDeletions(&deletions);
    RunGuardedPhase(
        log, prompt,
        [&] {
            if (!lists.FileEntries.empty()) {
                ProgressRow& row = ui.AddProgressRow(std::string());
                row.SetMax(GaugeMaximum(state));
                installer.SetProgressRow(&row);
                FilesGauge gauge(state.Extraction, row);
                for (const auto& entry : lists.FileEntries) installer.InstallFile(entry);
            }
            ProgressRow* shortcutRow = nullptr;
            if (!lists.ShortcutEntries.empty() || !lists.UrlEntries.empty()) {
                shortcutRow = &ui.AddProgressRow(std::string());
                shortcutRow->SetMax(lists.ShortcutEntries.size() + lists.UrlEntries.size());
            }
            phases.CreateShortcuts(state, lists, log, ui, shortcutRow);
            installer.CloseCountKey();
            // Comes after the files: Count looks in ObsoleteFiles for paths the product already
            // counted, and Log takes permanent files off it.
            HandleObsoleteFiles(state, lists, log, ui);
            log.EndSection();
        },
        [&] { installer.CloseCountKey(); });
}

}  // namespace harbex::engine
