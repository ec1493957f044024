#include "engine/RunInstallation.h"

#include <new>

#include "common/Errors.h"
#include "engine/ErrorPrompt.h"
#include "engine/FilesPhase.h"
#include "engine/RunFolders.h"
#include "engine/RunLog.h"
#include "engine/RunTexts.h"
#include "engine/InstallPlaces.h"
#include "engine/WorkLists.h"
#include "package/extraction/ExtractionFolders.h"

namespace harbex::engine {

namespace {

void RunRegistryPhase(InstallationState& state, RunUi& ui, RunPhases& phases, RunLog& log, ErrorPrompt& prompt) {
    RunGuardedPhase(
        log, prompt,
        [&] {
            ProgressRow* row = nullptr;
            if (!state.RegistryData.empty()) {
                row = &ui.AddProgressRow(RunText(state, 42, std::string()));
                row->SetMax(state.RegistryData.size());
            }
            phases.WriteRegistryData(state, row);
            phases.RegisterUninstall(state);
            // Written only now because both calls above add to this list.
            for (const auto& line : state.RegistryLogLines) log.WriteLine(line);
            log.EndSection();
        },
        [] {});
}

void RunFileTypesPhase(InstallationState& state, RunUi& ui, RunPhases& phases, RunLog& log, ErrorPrompt& prompt) {
    RunGuardedPhase(
        log, prompt,
        [&] {
            ProgressRow* row = nullptr;
            if (!state.FileTypes.empty()) {
                row = &ui.AddProgressRow(RunText(state, 43, std::string()));
                row->SetMax(state.FileTypes.size());
            }
            phases.RegisterFileTypes(state, log, ui, row);
            log.EndSection();
        },
        [] {});
}

// Everything from the work lists to the last section. The log is closed and
// the lists freed on every way out; the caller frees the progress rows.
void RunPhasesInOrder(InstallationState& state, platform::Platform& platform, RunUi& ui, RunPhases& phases,
                      ErrorPrompt& prompt) {
    // Checked here, where the folders are final (the advanced page and the
    // support library may have changed them), before anything is written.
    if (const std::string machine = MachinePlaceNamed(state); !machine.empty())
        throw EHarbex("This package installs for the current user only, but it names " + machine +
                      ", which every user of this computer shares. Nothing was installed.");
    state.Extraction.FinishFlags |= state.Finish.flags;
    const std::string appFolder = ApplicationFolder(state);
    ChooseLogFileName(state, appFolder);
    WorkLists lists = BuildWorkLists(state);
    state.Extraction.ForgetFolders();
    package::MakeFolder(state.Extraction, appFolder);

    RunLog log(phases.CreateLog(state));
    try {
        RunFilesPhase(state, platform, ui, phases, log, prompt, lists);
        RunRegistryPhase(state, ui, phases, log, prompt);
        RunFileTypesPhase(state, ui, phases, log, prompt);
        phases.RegisterFiles(state, log);
        log.EndSection();
    } catch (...) {
        // The error that ended the run is the one to report, not a failing close.
        try {
            log.Close();
        } catch (const std::exception&) {}
        throw;
    }
    log.Close();
}

}  // namespace

RunOutcome RunInstallation(InstallationState& state, platform::Platform& platform, RunUi& ui, RunPhases& phases,
                           EndPage& page, const FinishDeploymentHook& finishDeployment) {
    ErrorPrompt prompt(state, platform.Dialog(), ui);
    RunOutcome outcome;
    std::string fatal;
    try {
        try {
            RunPhasesInOrder(state, platform, ui, phases, prompt);
        } catch (...) {
            ui.FreeProgressRows();
            throw;
        }
        ui.FreeProgressRows();
        state.Extraction.ForgetFolders();
        outcome.ErrorsIgnored = state.ErrorsIgnored;
        // A transactional run that went on past an error fails, and is
        // undone: it ends on the aborted page, and the library never hears
        // of an installation that will not be there.
        if (state.ErrorsIgnored && state.Update.Rollback()) {
            outcome.End = RunEnd::Failed;
            if (!state.SilentMode) ShowAbortedPage(state, page);
            return outcome;
        }
        outcome.RestartNeeded = (state.Extraction.FinishFlags & package::kFinishRestartNeeded) != 0;
        ShowEndOfRun(state, platform, ui, page, finishDeployment);
        outcome.End = RunEnd::Completed;
        return outcome;
    } catch (const EAbort&) {
        outcome.End = RunEnd::Aborted;
    } catch (const std::bad_alloc&) {
        fatal = "Out of memory";
        outcome.End = RunEnd::Failed;
    } catch (const std::exception& e) {
        fatal = e.what();
        outcome.End = RunEnd::Failed;
    }
    outcome.ErrorsIgnored = state.ErrorsIgnored;
    outcome.RestartNeeded = false;
    if (outcome.End == RunEnd::Failed) prompt.ShowFatalError(fatal);
    if (!state.SilentMode) ShowAbortedPage(state, page);
    return outcome;
}

}  // namespace harbex::engine
