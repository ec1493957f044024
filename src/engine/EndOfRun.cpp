#include "engine/EndOfRun.h"

#include "common/Paths.h"
#include "engine/RunTexts.h"
#include "package/Format.h"
#include "package/extraction/ExtractionContext.h"

namespace harbex::engine {

namespace {

// A number past the end of the table gives an empty text. The static string lets that case return
// a reference too.
const std::string& Text(const InstallationState& state, int n) {
    static const std::string empty;
    return n < state.Texts.Count() ? state.Texts.GetText(n) : empty;
}

}  // namespace

void ShowEndOfRun(InstallationState& state, platform::Platform& platform, RunUi& ui, EndPage& page,
                  const FinishDeploymentHook& finishDeployment) {
    if (finishDeployment) finishDeployment(state.LogFileName);
    if (state.SilentMode) return;

    const std::string product = state.Product.ProductName + " " + state.Product.ProductVersion;
    page.ShowDoneText(RunText(state, state.ErrorsIgnored ? 69 : 45, product));
    const std::uint8_t flags = state.Extraction.FinishFlags;
    if (flags & package::kFinishRestartNeeded) page.ShowRestartOffer(Text(state, 47), Text(state, 48), Text(state, 49));
    else page.ShowDoneButton(Text(state, 46));
    if (!(flags & (kFinishWaitForUser | package::kFinishRestartNeeded)))
        BtnDoneClick(state, platform.ShellApi(), ui.Owner(), page);
}

void BtnDoneClick(InstallationState& state, platform::Shell& shell, platform::WindowHandle owner, EndPage& page) {
    const std::uint8_t flags = state.Extraction.FinishFlags;
    if (flags & kFinishOpenMenuFolder) {
        if (const auto* menu = state.Folders.Named.Find("%APPMENU%"))
            shell.Execute(owner, "open", menu->Path, std::string(), std::string(), platform::ShowCommand::Normal);
    }
    if (flags & kFinishRunProgram) {
        const std::size_t index = state.Finish.runProgramFile;
        // An index outside the table or a file without a target path starts nothing. Otherwise the
        // program's own folder is passed as the working directory.
        if (index < state.FileTargets.size() && !state.FileTargets[index].empty()) {
            const std::string& program = state.FileTargets[index];
            shell.Execute(owner, std::string(), program, state.Finish.runProgramParameters, FolderPart(program),
                          platform::ShowCommand::Normal);
        }
    }
    // Cleared before leaving, so a second call opens and starts nothing.
    state.Extraction.FinishFlags = 0;
    page.Leave();
}

bool RestartWindows(platform::System& system) { return system.RestartComputer(); }

bool BtnRebootNowClick(platform::System& system) {
    // The platform takes the shutdown privilege itself where the family
    // needs it, so both families ask the same way.
    return RestartWindows(system);
}

void ShowAbortedPage(const InstallationState& state, EndPage& page) {
    page.ShowDoneText(Text(state, 68));
    page.ShowExitButton(Text(state, 35));
}

void ShowNotUndone(const InstallationState& state, EndPage& page, const std::vector<std::string>& left) {
    if (left.empty()) return;
    constexpr int kHeading = package::format::kTextNotUndone;
    page.ShowNotUndone(
        kHeading < state.Texts.Count() ? state.Texts.GetText(kHeading) : package::format::kNotUndoneHeading, left);
}

}  // namespace harbex::engine
