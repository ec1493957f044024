#include "session/SetupSession.h"

#include "common/Errors.h"
#include "common/Paths.h"
#include "engine/InstallPlaces.h"
#include "engine/EndOfRun.h"
#include "engine/RunInstallation.h"
#include "package/PackageMessages.h"
#include "package/extraction/ScheduleAtRestart.h"
#include "engine/InstallPlaces.h"
#include "session/InstallAllowed.h"
#include "session/TempFolder.h"

namespace harbex::session {
namespace {

// The application's title until the package gives one: the program's
// file name without its extension.
std::string ProgramTitle(platform::Platform& platform) {
    std::string name = FileNamePart(platform.Sys().ModuleFileName());
    std::string extension = ExtensionPart(name);
    return name.substr(0, name.size() - extension.size());
}

}  // namespace

SetupSession::SetupSession(platform::Platform& platform, ui::TApplication& app, std::string packagePath)
    : journaling_(platform),
      platform_(journaling_),
      app_(app),
      state_(platform_.Files(), platform_.Restart()),
      volumePrompt_(platform_.Dialog()),
      reader_(platform_.Files(), std::move(packagePath), &volumePrompt_),
      hooks_(platform_),
      window_(std::make_unique<wizard::TFormSetup>(app, platform_)),
      wizard_(std::make_unique<wizard::Wizard>(*window_, context_)) {
    if (app_.Title().empty()) app_.SetTitle(ProgramTitle(platform_));
    context_.Hooks = &identityHooks_;
    context_.StartRun = [this] { Install(); };
    context_.ChooseScope = [this](bool everyone) { return ApplyScopeChoice(everyone); };
    context_.BrowseFolder = [this](folders::TSpecialFolder& folder, ui::TEdit& edit) {
        folderBrowser_.Browse(folder, edit);
    };
    window_->OnDone = [this] { engine::BtnDoneClick(state_, platform_.ShellApi(), window_->Handle(), *window_); };
    window_->OnRebootNow = [this] {
        engine::BtnRebootNowClick(platform_.Sys());
        window_->Close();
    };
}

SetupSession::~SetupSession() {
    // The wizard refers to the window, and the window holds a plain pointer to the background, so
    // they go in that order. The cleanup comes last, when no window is left that could still call
    // into the library or the package.
    wizard_.reset();
    window_.reset();
    background_.reset();
    FormDestroy();
}

void SetupSession::CreateBackgroundWindow() {
    // RunSilent does not call this, so background_ stays null there and its users have to test it.
    if (background_ || !settings_.backgroundWindowEnabled) return;
    background_ = std::make_unique<wizard::TFormBackground>(app_);
    background_->SetBackdropOf(window_.get());
    window_->SetBackground(background_.get());
}

std::string SetupSession::Text(int n) const { return state_.Texts.GetText(n); }

void SetupSession::FormCreate() {
    app_.OnHint = [this] {
        if (window_) window_->LabelHint.SetCaption(app_.Hint());
    };

    state_.Extraction.TempFolder = CreateSessionFolder(platform_.Files(), SystemTempBase(platform_));
    startupFiles_ = StartupFileIndexes();
    state_.Extraction.Reader = &reader_;
    state_.Extraction.Texts = &state_.Texts;

    reader_.OpenPackage();
    sections_ = std::make_unique<package::PackageSections>(reader_);
    package::LeadingSections leading = package::ReadLeadingSections(*sections_);
    state_.Texts = std::move(leading.texts);
    info_ = std::move(leading.info);
    // Known before anything else is read: the session's lock and the
    // records it reads follow whom the product is installed for.
    state_.Target = package::ReadInstallTarget(info_);
    packageScope_ = state_.Target.scope;
    state_.IdentityFlags = info_.IdentityFlags();
    state_.IdentityKeyPath = leading.identityKeyPath.value_or(std::string());
    settings_ = leading.settings;
    state_.Settings = settings_;
    backgroundRecord_ = leading.background;
    reader_.SetMissingVolumeText(Text(50));

    window_->BtnBack.SetCaption(Text(28));
    window_->BtnProceed.SetCaption(Text(29));
    window_->BtnAbort.SetCaption(Text(30));
    window_->SetDetailCaption(Text(38));
    window_->SetAdvancedEnabled(settings_.advancedEnabled);
    window_->SetGradientBackground(settings_.gradientBackground);
}

void SetupSession::FormShow() {
    BuildWelcomeScreen();
    AddPackageFolders();
    if (settings_.backgroundWindowEnabled) {
        ReadBackgroundFields();
        if (background_ && backgroundRecord_)
            background_->Setup(*backgroundRecord_, backgroundTexts_.ImagePath, backgroundTexts_.TopText,
                               backgroundTexts_.BottomText);
    }
}

void SetupSession::RunSilent() {
    state_.SilentMode = true;
    BuildWelcomeScreen();
    if (!installAllowed_) {
        platform::MessageBoxSpec box;
        box.text = Text(14) + "\r" + Text(15);
        platform_.Dialog().MessageBox(box);
        exitCode_ = kExitInstallPackageRejected;
        return;
    }
    AddPackageFolders();
    if (settings_.backgroundWindowEnabled) ReadBackgroundFields();
    if (!Prepare()) return;
    if (state_.InstallBlocked) {
        exitCode_ = kExitPatchTargetNotFound;
        return;
    }
    Install();
}

void SetupSession::RunInteractive() {
    CreateBackgroundWindow();
    try {
        FormShow();
    } catch (...) {
        // A start-up file that cannot be extracted is a package that cannot
        // be read: nothing would work past the welcome screen.
        ReportAndFail(std::current_exception());
        return;
    }
    window_->Show();
    window_->Update();
    // A "choice" package whose user is still to choose is prepared once
    // the choice is made: where it installs depends on it.
    if (installAllowed_ && state_.Target.scope != package::InstallScope::Choice) {
        try {
            if (!Prepare()) window_->PostClose();
        } catch (...) {
            ReportAndFail(std::current_exception());
            return;
        }
        // Started again with the rights the welcome screen's choice needed.
        if (choices_.ScopeChosen && prepared_ && exitCode_ != kExitPatchTargetNotFound &&
            window_->BtnInstall.Enabled())
            wizard_->GoOnFromWelcome();
    } else if (installAllowed_) {
        try {
            CloseUpBeforePreparation();
        } catch (...) {
            ReportAndFail(std::current_exception());
            return;
        }
    }
    app_.Run(*window_);
}

bool SetupSession::ApplyScopeChoice(bool everyone) {
    if (state_.Target.scope != package::InstallScope::Choice) return true;
    if (everyone && !platform_.Sys().IsElevated()) {
        exitCode_ = kExitHandBackForMachine;
        window_->PostClose();
        return false;
    }
    state_.Target.scope = everyone ? package::InstallScope::Machine : package::InstallScope::User;
    window_->FixScopeChoice();
    installAllowed_ = CheckInstallAllowed(platform_, engine::RegistrationRoot(state_.Target));
    if (!installAllowed_) {
        window_->ShowRefusal(Text(14), Text(15));
        exitCode_ = kExitInstallPackageRejected;
        return false;
    }
    try {
        if (!Prepare()) {
            window_->PostClose();
            return false;
        }
    } catch (...) {
        ReportAndFail(std::current_exception());
        window_->PostClose();
        return false;
    }
    // What a previous installation says is shown on the welcome screen.
    return exitCode_ != kExitPatchTargetNotFound && window_->BtnInstall.Enabled();
}

std::exception_ptr AsPackageError(std::exception_ptr error) {
    try {
        // Rethrowing is how the type behind an exception_ptr is found out. The pointer must not be
        // null; errors other than bad_alloc are returned as they came.
        std::rethrow_exception(error);
    } catch (const std::bad_alloc&) {
        // The package asked for more memory than what it can hold needs.
        return std::make_exception_ptr(EHarbex(package::messages::kTooLarge));
    } catch (...) {
        return error;
    }
}

void SetupSession::ReportAndFail(std::exception_ptr error) {
    app_.HandleException(AsPackageError(error));
    exitCode_ = kExitInstallFailure;
}

void SetupSession::Install() {
    const bool transactional = state_.Update.Rollback();
    if (transactional) {
        journaling_.Journal().Begin();
        journaling_.Journal().KeepOnDisk(state_.Product.ProductName, engine::RegistrationRoot(state_.Target), [this] {
            return state_.LogFileName.empty() ? std::string() : engine::JournalPathFor(state_.LogFileName);
        });
    }
    auto phases = engine::CreateRunPhases(platform_);
    engine::FinishDeploymentHook finish = [this](const std::string& logPath) { hooks_.FinishDeployment(logPath); };
    try {
        engine::RunOutcome outcome = engine::RunInstallation(state_, platform_, *window_, *phases, *window_, finish);
        exitCode_ = engine::ExitCodeFor(outcome);
    } catch (...) {
        if (transactional) EndTransaction(false, false);
        throw;
    }
    if (transactional)
        EndTransaction(exitCode_ != harbex::kExitInstallUserExit && exitCode_ != harbex::kExitInstallFailure,
                       !state_.SilentMode);
}

void SetupSession::EndTransaction(bool succeeded, bool onAbortedPage) {
    engine::RunJournal& journal = journaling_.Journal();
    if (succeeded) {
        journal.Commit();
        return;
    }
    const std::vector<std::string> left = journal.RollBack();
    if (onAbortedPage) engine::ShowNotUndone(state_, *window_, left);
    // The page says it to whoever looks; a run nobody watches has only its
    // report, which the box goes into.
    if (!onAbortedPage || noPrompt_) ReportNotUndone(left);
}

void SetupSession::RecoverInterruptedRun() {
    if (state_.Product.ProductName.empty()) return;
    if (auto left = journaling_.Journal().RecoverInterrupted(state_.Product.ProductName,
                                                             engine::RegistrationRoot(state_.Target)))
        ReportNotUndone(*left);
}

void SetupSession::ReportNotUndone(const std::vector<std::string>& left) {
    if (left.empty()) return;
    std::string text = "Setup could not undo everything the installation changed:";
    for (const std::string& line : left) text += "\r" + line;
    platform::MessageBoxSpec box;
    box.owner = window_->Handle();
    box.text = text;
    box.caption = app_.Title();
    box.icon = platform::MsgIcon::Warning;
    platform_.Dialog().MessageBox(box);
}

void SetupSession::FormDestroy() {
    if (destroyed_) return;
    destroyed_ = true;
    // The library's file is one of the start-up files deleted below.
    hooks_.Unload();
    reader_.ClosePackage();
    state_.Extraction.Reader = nullptr;
    auto& files = platform_.Files();
    const auto& paths = state_.Extraction.StartupFilePaths;
    for (auto it = paths.rbegin(); it != paths.rend(); ++it) files.DeleteFile(*it);
    if (!state_.Extraction.TempFolder.empty())
        files.RemoveDirectory(StripTrailingBackslash(state_.Extraction.TempFolder));
    // The program is still running, so this normally ends in the restart
    // list; on the 9x family that list is WININIT.INI, wherever preparation
    // got to. setup.exe removes its copy of the engine itself.
    if (choices_.Launched) return;
    if (state_.Extraction.WininitPath.empty()) {
        std::string windows = platform_.Sys().WindowsDirectory();
        if (!windows.empty()) state_.Extraction.WininitPath = IncludeTrailingBackslash(windows) + "WININIT.INI";
    }
    package::DeleteOrSchedule(state_.Extraction, platform_.Sys().ModuleFileName());
}

}  // namespace harbex::session
