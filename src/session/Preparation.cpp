// Preparation: between showing the welcome screen and letting the user act.
// The support library is asked first, then the computer's folders are
// found, the rest of the package is read up to the stored file data, a
// previous installation is taken over and the component tree is built.
#include <algorithm>
#include <cstdint>
#include <thread>

#include "common/FormatText.h"
#include "common/Paths.h"
#include "engine/ComponentFolders.h"
#include "engine/PackageIntegrity.h"
#include "package/EntryNames.h"
#include "folders/InstallFolders.h"
#include "folders/KnownFolders.h"
#include "session/SetupSession.h"

namespace harbex::session {

namespace {

// Inflating threads for the check of the stored files: one per 16 MB of
// file data, at most eight. Each thread costs the process about 1 MB under
// Wine, and its start a call to the server; a package of a few small files
// (the uninstaller alone is 1.4 MB) is checked faster by one than by one
// per processor, and eight inflate the largest packages as fast as fifteen.
unsigned CheckThreads(const package::FileTable& table, std::size_t firstStored) {
    constexpr std::uint64_t kBytesPerThread = 16u << 20;
    constexpr unsigned kMostThreads = 8;
    std::uint64_t bytes = 0;
    for (std::size_t i = firstStored; i < table.Count(); ++i)
        if (table.StoredOffset[i] >= 0) bytes += table.Size[i];
    const unsigned processors = std::max(1u, std::thread::hardware_concurrency());
    const std::uint64_t wanted = std::max<std::uint64_t>(1, (bytes + kBytesPerThread - 1) / kBytesPerThread);
    return static_cast<unsigned>(std::min<std::uint64_t>({wanted, processors, kMostThreads}));
}

}  // namespace

bool SetupSession::Prepare() {
    if (prepared_) return true;
    prepared_ = true;
    RecoverInterruptedRun();

    // The setup window is made for the library only: a silent session
    // without one never needs a window.
    if (startupFiles_.SupportLibrary >= 0 &&
        hooks_.Load(state_.Extraction.StartupFilePaths[startupFiles_.SupportLibrary]))
        hooks_.SetOwnerWindow(window_->Handle());
    if (hooks_.HasAllowInstallation() && !hooks_.AllowInstallation(window_->Handle())) {
        exitCode_ = kExitInstallPackageRejected;
        return false;
    }
    if (background_ && !state_.SilentMode) background_->Show();

    auto& folders = state_.Folders;
    folders.Known = folders::DiscoverKnownFolders(platform_, state_.Target.PerUser());
    state_.Extraction.WininitPath = folders.Known.WininitPath;
    if (hooks_.HasGetSystemFolders()) folders.SystemFolderText = hooks_.GetSystemFolders();
    if (hooks_.HasGetInstallFolders()) folders::AddInstallFoldersText(folders.Named, hooks_.GetInstallFolders());
    // A product that may go either way names the machine's programs
    // folder; for one user it goes to that user's own, as Windows
    // Installer's packages of both kinds do.
    if (packageScope_ == package::InstallScope::Choice && state_.Target.PerUser())
        if (folders::TSpecialFolder* app = folders.Named.Find("%APPFOLDER%"))
            app->Path = UserProgramsPath(app->Path);
    folders.ExpandNamedFolders();

    auto& sections = *sections_;
    ReadComponentsSection();
    if (const std::string fault = CheckComponentChoice(choices_, state_.Components); !fault.empty()) {
        platform_.Dialog().MessageBox({state_.SilentMode ? 0 : window_->Handle(), fault, app_.Title(),
                                       platform::MsgButtons::Ok, platform::MsgIcon::Error});
        exitCode_ = kExitInvalidCommandLine;
        return false;
    }
    state_.Files = sections.ReadFileTable(state_.Extraction.StartupFileNames);
    state_.Extraction.Table = &state_.Files;
    sections.ReadFolderTrees(state_.Components, folders);
    // Before anything is written: a name that would leave its folder is a
    // damaged package, whatever the user chooses later.
    package::CheckInstalledNames(state_.Components, state_.Files, state_.Extraction.StartupFileNames.size());
    // Taken from the package's own flags: the library's choices below do
    // not change whether the Components page is offered.
    componentsAvailable_ = false;
    for (const auto& component : state_.Components) componentsAvailable_ = componentsAvailable_ || component.Selectable;

    state_.RegistryData = sections.ReadRegistryData();
    state_.FileTypes = sections.ReadFileTypes();
    state_.Finish = sections.ReadFinishOptions();
    state_.Uninstall = sections.ReadUninstallOptions();
    state_.Update = sections.ReadUpdateOptions();
    // A download cut short or changed on its way is refused before the
    // first change, not halfway through the files.
    CheckPackageWhole();

    ApplyPreviousInstallation(engine::PreviousInstallation(state_, platform_, componentsAvailable_));
    if (state_.InstallBlocked) exitCode_ = kExitPatchTargetNotFound;

    if (hooks_.HasGetComponentSelection()) {
        for (auto& component : state_.Components) {
            bool selectable = component.Selectable;
            bool selected = component.Selected;
            hooks_.GetComponentSelection(component.Name, selectable, selected, component.PreviouslyInstalled);
            component.Selectable = selectable;
            component.Selected = selected;
        }
    }
    // The administrator's choices last: they stand over the package's, the
    // previous installation's and the library's.
    ApplyComponentChoice(choices_, state_.Components);
    ApplyFolderChoice(choices_, folders, Text(31));

    wizard_->Components.UpdateComponentStates();
    engine::ExpandComponentFolders(state_);
    wizard_->Components.RebuildComponentTree(true);
    if (!stackClosedUp_) window_->CloseUpButtonStack(componentsAvailable_, settings_.advancedEnabled);
    stackClosedUp_ = true;
    return true;
}

void SetupSession::ReadComponentsSection() {
    if (componentsRead_) return;
    componentsRead_ = true;
    state_.Components = sections_->ReadComponents();
}

void SetupSession::CloseUpBeforePreparation() {
    ReadComponentsSection();
    componentsAvailable_ = false;
    for (const auto& component : state_.Components) componentsAvailable_ = componentsAvailable_ || component.Selectable;
    window_->CloseUpButtonStack(componentsAvailable_, settings_.advancedEnabled);
    stackClosedUp_ = true;
}

void SetupSession::CheckPackageWhole() {
    const std::size_t firstStored = state_.Extraction.StartupFileNames.size();
    engine::CheckVolumeLengths(reader_, platform_.Files(), state_.Files, firstStored);
    if (!verifyStoredFiles_) return;
    constexpr int kDamagedFileText = 72;
    engine::VerifyStoredFiles(
        reader_, platform_.Files(), state_.Files, firstStored,
        [this](std::size_t index) {
            return FormatTextWith(Text(kDamagedFileText), FileNamePart(state_.Files.Names[index]),
                                  state_.Extraction.PublisherContact);
        },
        CheckThreads(state_.Files, firstStored));
}

void SetupSession::ApplyPreviousInstallation(const engine::PreviousInstallationOutcome& outcome) {
    using Button = engine::PreviousInstallationOutcome::Button;
    auto& w = *window_;
    for (const auto& line : outcome.WelcomeLines) w.AddExtraWelcomeLabel(line);
    w.BtnInstall.SetHint(w.BtnInstall.Hint() + outcome.InstallHintSuffix);
    w.BtnComponents.SetHint(w.BtnComponents.Hint() + outcome.ComponentsHintSuffix);
    auto button = [&w](Button which) -> ui::TButton& {
        switch (which) {
            case Button::Components: return w.BtnComponents;
            case Button::Exit: return w.BtnExit;
            case Button::Install: break;
        }
        return w.BtnInstall;
    };
    if (outcome.DefaultButton != Button::Install) {
        w.BtnInstall.SetDefault(false);
        button(outcome.DefaultButton).SetDefault(true);
    }
    if (outcome.DisableInstallButtons) {
        w.BtnInstall.SetEnabled(false);
        w.BtnComponents.SetEnabled(false);
        w.BtnAdvanced.SetEnabled(false);
    }
    if (outcome.FocusButton && !state_.SilentMode) button(*outcome.FocusButton).SetFocus();
}

}  // namespace harbex::session
