// The run's steps as the engine's modules carry them out.
#include "engine/FileTypesPhase.h"
#include "engine/InstallPlaces.h"
#include "engine/LogHeader.h"
#include "engine/LogWriter.h"
#include "engine/RegistrationsPhase.h"
#include "engine/RegistryTree.h"
#include "engine/RunPhases.h"
#include "engine/ShellLink.h"
#include "engine/Shortcuts.h"
#include "engine/UninstallRegistration.h"

namespace harbex::engine {

namespace {

class EnginePhases : public RunPhases {
public:
    explicit EnginePhases(platform::Platform& platform) : platform_(platform), shellLink_(platform.ShellApi()) {}

    std::unique_ptr<LogSink> CreateLog(InstallationState& state) override {
        auto log = std::make_unique<LogWriter>(
            platform_.Files(), state.LogFileName,
            std::make_unique<LogDigestRecorder>(platform_, RegistrationRoot(state.Target), state.Product.ProductName,
                                                state.LogFileName));
        WriteLogHeader(*log, state);
        return log;
    }

    void CreateShortcuts(InstallationState& state, WorkLists& lists, LogSink& log, RunUi& ui,
                         ProgressRow* row) override {
        // MakeShortcuts takes its row by reference, so without a row no shortcut is made. The
        // registry and file type steps only skip their progress then and still do their work.
        if (row) MakeShortcuts(lists, state, shellLink_, log, *row, ui);
    }

    void WriteRegistryData(InstallationState& state, ProgressRow* row) override {
        WriteRegistryTree(
            state.RegistryData, ProductView(state.Target, platform_.Reg()), state.Folders, state.RegistryLogLines,
            [row](std::size_t position) {
                if (row) row->SetPosition(position);
            },
            state.Target.x64);
    }

    void RegisterUninstall(InstallationState& state) override { WriteUninstallRegistration(state, platform_.Reg()); }

    void RegisterFileTypes(InstallationState& state, LogSink& log, RunUi& ui, ProgressRow* row) override {
        WriteFileTypes(
            state.FileTypes, state.FileTargets, platform_.Reg(), log,
            [&ui, row](std::size_t handled) {
                if (row) row->SetPosition(handled);
                ui.Repaint();
            },
            state.Target.PerUser());
    }

    void RegisterFiles(InstallationState& state, LogSink& log) override {
        // The namespace is spelled out because the plain name would find this member function,
        // which takes no such arguments.
        engine::RegisterFiles(state.Extraction.RegisterList, platform_.ShellApi(), log);
    }

private:
    platform::Platform& platform_;
    TShellLink shellLink_;
};

}  // namespace

std::unique_ptr<RunPhases> CreateRunPhases(platform::Platform& platform) {
    return std::make_unique<EnginePhases>(platform);
}

}  // namespace harbex::engine
