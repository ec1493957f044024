#include "engine/FilesPhase.h"

#include <system_error>

#include "engine/InstallFile.h"
#include "engine/ObsoleteFiles.h"
#include "package/Format.h"
#include "package/extraction/ExtractStoredFile.h"
#include "package/extraction/StoredFilePrefetch.h"
#include "package/reader/PackageReader.h"

namespace harbex::engine {

namespace {

// The files gauge follows the extraction while the phase runs, and nothing
// is left pointing at the row once the phase is over.
class FilesGauge {
public:
    FilesGauge(package::ExtractionContext& context, ProgressRow& row, RunUi& ui) : context_(context) {
        // It advances after every piece of a file written: the window
        // answers there too, however large the file.
        context_.AdvanceFilesGauge = [this, &row, &ui](std::uint64_t bytes) {
            position_ += bytes;
            row.SetPosition(position_);
            ui.AnswerMessages();
        };
    }
    ~FilesGauge() { context_.AdvanceFilesGauge = nullptr; }
    FilesGauge(const FilesGauge&) = delete;
    FilesGauge& operator=(const FilesGauge&) = delete;

private:
    package::ExtractionContext& context_;
    std::uint64_t position_ = 0;
};

// The stored files of the work list, inflated on a second thread while the
// phase writes. It pays where there is another file to overlap with, or a
// large one; a package in volumes (whose next volume may have to be asked
// for) and the 9x family keep the one thread.
class FilesPrefetch {
public:
    FilesPrefetch(InstallationState& state, platform::Platform& platform, const WorkLists& lists)
        : context_(state.Extraction) {
        const package::FileTable* table = context_.Table;
        if (!context_.Reader || !table || context_.Reader->SpanSize() > 0 ||
            platform.Sys().Family() != platform::OsFamily::WinNT)
            return;
        std::vector<std::int64_t> plan;
        std::uint64_t bytes = 0;
        for (const auto& entry : lists.FileEntries) {
            const std::size_t index = entry.FileIndex;
            if (!table->Valid(index) || index >= table->StoredOffset.size() || table->StoredOffset[index] < 0) continue;
            plan.push_back(table->StoredOffset[index]);
            if (index < table->Size.size()) bytes += table->Size[index];
        }
        if (plan.size() < 2 && bytes <= 4 * package::format::kExtractChunk) return;
        try {
            prefetch_ = std::make_unique<package::StoredFilePrefetch>(*context_.Reader, std::move(plan));
        } catch (const std::system_error&) {
            return;  // no thread to be had: the phase reads for itself
        }
        context_.Prefetch = prefetch_.get();
    }
    ~FilesPrefetch() { context_.Prefetch = nullptr; }
    FilesPrefetch(const FilesPrefetch&) = delete;
    FilesPrefetch& operator=(const FilesPrefetch&) = delete;

private:
    package::ExtractionContext& context_;
    std::unique_ptr<package::StoredFilePrefetch> prefetch_;
};

// What the phase writes: every entry of the work list, the uninstaller (the
// first, and for a small product the largest) and a file placed in two
// folders twice, just as the gauge advances. The selection's size that the
// components page shows leaves the uninstaller out, and would fill the bar
// before the product's own files begin.
std::uint64_t GaugeMaximum(const InstallationState& state, const WorkLists& lists) {
    const auto& table = state.Files;
    std::uint64_t bytes = 0;
    for (const auto& entry : lists.FileEntries)
        if (table.Valid(entry.FileIndex) && entry.FileIndex < table.Size.size()) bytes += table.Size[entry.FileIndex];
    return bytes;
}

}  // namespace

void RunFilesPhase(InstallationState& state, platform::Platform& platform, RunUi& ui, RunPhases& phases, RunLog& log,
                   ErrorPrompt& prompt, WorkLists& lists) {
    FileInstaller installer(state, platform, ui, log, prompt, lists);
    installer.OpenCountKey();
    package::ScheduledDeletions deletions(state.Extraction);
    installer.SetScheduledDeletions(&deletions);
    RunGuardedPhase(
        log, prompt,
        [&] {
            if (!lists.FileEntries.empty()) {
                ProgressRow& row = ui.AddProgressRow(std::string());
                row.SetMax(GaugeMaximum(state, lists));
                installer.SetProgressRow(&row);
                FilesGauge gauge(state.Extraction, row, ui);
                FilesPrefetch prefetch(state, platform, lists);
                for (const auto& entry : lists.FileEntries) installer.InstallFile(entry);
            }
            ProgressRow* shortcutRow = nullptr;
            if (!lists.ShortcutEntries.empty() || !lists.UrlEntries.empty()) {
                shortcutRow = &ui.AddProgressRow(std::string());
                shortcutRow->SetMax(lists.ShortcutEntries.size() + lists.UrlEntries.size());
            }
            phases.CreateShortcuts(state, lists, log, ui, shortcutRow);
            installer.CloseCountKey();
            HandleObsoleteFiles(state, lists, log, ui,
                                [&installer](std::string_view path) { return installer.LoggedInWorkList(path); });
            log.EndSection();
        },
        [&] { installer.CloseCountKey(); });
}

}  // namespace harbex::engine
