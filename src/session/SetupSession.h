// The setup session: everything one run of the program holds, from the
// creation of the setup window to its destruction.
//
// Ownership: the session owns the installation state (texts, product,
// components, file table, folders, extraction context), the package reader
// and its section readers, the support library, the component tree model
// and the setup window. The window only presents; the session reads the
// package in its one order and tells the window what to show. The window is
// destroyed before the rest, and FormDestroy then cleans up.
#pragma once

#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "common/ExitCodes.h"
#include "engine/InstallationState.h"
#include "engine/JournalingPlatform.h"
#include "engine/PreviousInstallation.h"
#include "package/reader/InfoRecord.h"
#include "package/reader/PackageReader.h"
#include "package/reader/PackageSections.h"
#include "platform/Platform.h"
#include "prompts/DialogVolumePrompt.h"
#include "session/CommandLineChoices.h"
#include "session/IdentityHooksBinding.h"
#include "session/hooks/SupportHooks.h"
#include "ui/Application.h"
#include "wizard/Background.h"
#include "wizard/FolderBrowser.h"
#include "wizard/SetupMain.h"
#include "wizard/Wizard.h"
#include "wizard/WizardContext.h"

namespace harbex::session {

// What the package asks the backdrop to show, read in both sessions so
// that the package is read at the same place.
struct BackgroundTexts {
    std::string ImageFile;
    std::string ImagePath;  // its start-up copy; empty without a picture
    std::string TopText;
    std::string BottomText;
};

// A start-up file: its index in the file numbering, -1 = the package has none.
struct StartupFileIndexes {
    int Icon = -1;
    int Readme = -1;
    int Licence = -1;
    int BackgroundImage = -1;
    int SupportLibrary = -1;
};

// An error while the package is read, as the user is told of it: running
// out of memory there means a package that asks for more than it can hold.
std::exception_ptr AsPackageError(std::exception_ptr error);

class SetupSession {
public:
    SetupSession(platform::Platform& platform, ui::TApplication& app, std::string packagePath);
    ~SetupSession();
    SetupSession(const SetupSession&) = delete;
    SetupSession& operator=(const SetupSession&) = delete;

    // Window creation: the session's folder, the package opened and its
    // leading sections read. Throws EHarbex when the package cannot be read.
    void FormCreate();
    // The welcome screen, the package's named folders and the backdrop's texts.
    void FormShow();
    // False when the support library refused the installation, or the
    // command line named a component the package lacks.
    bool Prepare();
    // What the command line chose; applied by Prepare.
    void SetCommandLineChoices(CommandLineChoices choices) { choices_ = std::move(choices); }
    // Runs the silent session to its end.
    void RunSilent();
    // Shows the window, prepares and runs the message loop until it closes.
    void RunInteractive();
    // Library unloaded, package closed, start-up files deleted, the
    // session's folder removed and the program's own file scheduled for
    // deletion at restart. Runs once, also from the destructor.
    void FormDestroy();

    // Whether preparation inflates every stored file of the volumes present
    // before anything is changed (on unless "/nocheck"); the volumes'
    // lengths are always checked.
    void SetVerifyStoredFiles(bool verify) { verifyStoredFiles_ = verify; }
    // "/noprompt": every box goes into the session's report unseen, so what
    // a page shows is also put in a box for the report.
    void SetNoPrompt(bool noPrompt) { noPrompt_ = noPrompt; }

    // Install: the installation run, with the window as its view.
    void Install();

    // The package's own install scope, known once FormCreate has read it.
    package::InstallScope PackageScope() const { return packageScope_; }
    // The welcome screen's choice of a "choice" package, when the user
    // leaves it: true to go on. Every user without the rights for it ends
    // the session with kExitHandBackForMachine; otherwise the scope is
    // applied and the session prepared, and it stays when preparation
    // leaves nothing to install.
    bool ApplyScopeChoice(bool everyone);

    int ExitCode() const { return exitCode_; }
    const std::string& TempFolder() const { return state_.Extraction.TempFolder; }
    bool SilentMode() const { return state_.SilentMode; }
    bool InstallAllowed() const { return installAllowed_; }
    bool Prepared() const { return prepared_; }
    bool ComponentsAvailable() const { return componentsAvailable_; }
    const StartupFileIndexes& StartupFiles() const { return startupFiles_; }
    const BackgroundTexts& Background() const { return backgroundTexts_; }
    const std::optional<package::BackgroundRecord>& BackgroundRecord() const { return backgroundRecord_; }

    engine::InstallationState& State() { return state_; }
    wizard::TFormSetup& Window() { return *window_; }
    wizard::Wizard& Pages() { return *wizard_; }
    // The backdrop; null in a silent session and when the package has none.
    wizard::TFormBackground* BackgroundWindow() { return background_.get(); }
    // Creates the backdrop when the package asks for one (before the
    // window is shown; the interactive session does it itself).
    void CreateBackgroundWindow();
    SupportHooks& Hooks() { return hooks_; }
    package::PackageReader& Reader() { return reader_; }

private:
    void BuildWelcomeScreen();
    void AddPackageFolders();
    void ReadBackgroundFields();
    int ExtractStartupField(const std::string& name);
    std::string Text(int n) const;
    void ApplyPreviousInstallation(const engine::PreviousInstallationOutcome& outcome);
    // The components, next in the package after the start-up files; read once.
    void ReadComponentsSection();
    // The welcome screen's buttons for the pages the package has, while
    // preparation waits for the choice of whom to install for.
    void CloseUpBeforePreparation();
    // Throws EHarbex for a package that cannot be installed whole.
    void CheckPackageWhole();
    void ReportAndFail(std::exception_ptr error);
    // Ends the journal of a transactional run: kept when it succeeded, else
    // undone, with what could not be given back named on the aborted page
    // when the run ended on it, and in a box otherwise and with /noprompt.
    void EndTransaction(bool succeeded, bool onAbortedPage);
    // A transactional run of this product that a crash cut short is undone
    // before this run changes anything.
    void RecoverInterruptedRun();
    void ReportNotUndone(const std::vector<std::string>& left);

    // First: everything below reaches the machine through it, so that a
    // transactional run records what it changes.
    engine::JournalingPlatform journaling_;
    platform::Platform& platform_;
    ui::TApplication& app_;
    engine::InstallationState state_;
    prompts::DialogVolumePrompt volumePrompt_;
    package::PackageReader reader_;
    std::unique_ptr<package::PackageSections> sections_;
    package::InfoRecord info_;
    package::Settings settings_;
    std::optional<package::BackgroundRecord> backgroundRecord_;
    BackgroundTexts backgroundTexts_;
    StartupFileIndexes startupFiles_;
    SupportHooks hooks_;
    IdentityHooksBinding identityHooks_{hooks_};
    wizard::WizardContext context_{state_, platform_};
    CommandLineChoices choices_;
    bool installAllowed_ = false;
    bool prepared_ = false;
    bool componentsAvailable_ = false;
    bool componentsRead_ = false;
    bool stackClosedUp_ = false;
    bool destroyed_ = false;
    bool verifyStoredFiles_ = true;
    package::InstallScope packageScope_ = package::InstallScope::Machine;
    bool noPrompt_ = false;
    int exitCode_ = kExitInstallUserExit;
    // Last: destroyed first, while everything they show still exists; the
    // backdrop after the window, which closes it.
    std::unique_ptr<wizard::TFormBackground> background_;
    std::unique_ptr<wizard::TFormSetup> window_;
    std::unique_ptr<wizard::Wizard> wizard_;
    wizard::FolderBrowser folderBrowser_{app_, context_};
};

}  // namespace harbex::session
