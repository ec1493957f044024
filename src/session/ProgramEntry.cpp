#include "session/ProgramEntry.h"

#include <exception>
#include <memory>

#include "common/AnsiCase.h"
#include "common/QuotedArgument.h"
#include "engine/InstallPlaces.h"
#include "package/reader/PackageReader.h"
#include "package/reader/PackageSections.h"
#include "prompts/SessionLockPrompt.h"
#include "session/LoggingPlatform.h"
#include "session/NoPrompt.h"
#include "session/SetupSession.h"
#include "ui/Application.h"

namespace harbex::session {
namespace {

void ShowEngineError(platform::Platform& platform, const std::string& text) {
    platform::MessageBoxSpec box;
    box.owner = 0;  // no window exists yet
    box.text = text;
    box.caption = kEngineCaption;
    box.buttons = platform::MsgButtons::Ok;
    box.icon = platform::MsgIcon::Error;
    platform.Dialog().MessageBox(box);
}

int RunProgram(platform::Platform& platform, ui::Backend& backend, const std::vector<std::string>& args,
               const CommandLineChoices& choices, NoPromptDialogs* noPrompt, engine::OperationLog* decisions,
               bool verify) {
    if (args.empty()) {
        ShowEngineError(platform,
                        "This executable is part of an installation program and serves no purpose on its own.\r"
                        "It will be automatically deleted the next time you start your computer.");
        return kExitInvalidCommandLine;
    }
    if (!platform.Files().FileExists(args[0])) {
        ShowEngineError(platform, "Unable to open file " + args[0]);
        return kExitInstallPackageOpenFailed;
    }
    // Refused before anything is read or changed: the run would otherwise
    // fail only once part of the product is installed.
    if (const std::string fault = CheckFolderChoice(choices, platform); !fault.empty()) {
        ShowEngineError(platform, fault);
        return kExitInstallFailure;
    }

    // Only the second argument can ask for silence; later ones are ignored.
    const bool silent = args.size() >= 2 && AnsiSameText(args[1], "/silent");

    ui::TApplication app(backend);
    if (noPrompt) {
        app.OnException = [&app, noPrompt](const std::exception& e) { noPrompt->ReportError(app.Title(), e.what()); };
    }
    if (decisions)
        app.OnErrorReported = [decisions](const std::string& message) { decisions->Line("error: " + message); };
    int exitCode = kExitInstallFailure;
    // Before the session: it is given back only once the session has cleaned up.
    std::unique_ptr<platform::SessionLock> lock, userLock;
    std::unique_ptr<SetupSession> created;
    try {
        created = std::make_unique<SetupSession>(platform, app, args[0]);
        created->State().Decisions = decisions;
        created->SetCommandLineChoices(choices);
        created->SetVerifyStoredFiles(verify);
        created->SetNoPrompt(noPrompt != nullptr);
    } catch (...) {
        // The window could not be made: the system is short of resources.
        app.HandleException(AsPackageError(std::current_exception()));
        return kExitInstallFailure;
    }
    {
        SetupSession& session = *created;
        try {
            session.FormCreate();
        } catch (...) {
            // Without its leading sections the package offers nothing to
            // go on with: the error is shown and the session ends.
            app.HandleException(AsPackageError(std::current_exception()));
            return kExitInstallFailure;
        }
        if (const std::string fault = CheckScopeChoice(choices, session.PackageScope()); !fault.empty()) {
            ShowEngineError(platform, fault);
            return kExitInvalidCommandLine;
        }
        // Once the package has said whom it installs for, before anything
        // reads the installation index or a log of that scope, or writes
        // the machine's state. A choice still to be made on the welcome
        // screen takes the user's lock, which needs no rights, and with
        // the rights the machine's as well: either answer is then covered.
        const package::InstallScope scope = ChosenScope(choices, session.PackageScope(), silent);
        const bool undecided = scope == package::InstallScope::Choice;
        if (!undecided || platform.Sys().IsElevated()) {
            package::InstallTarget target = session.State().Target;
            target.scope = undecided ? package::InstallScope::Machine : scope;
            lock = prompts::TakeSessionLock(platform, engine::SessionScopeOf(engine::RegistrationRoot(target)),
                                            !silent || noPrompt, kEngineCaption);
            if (!lock) return kExitInstallAlreadyRunning;
        }
        if (undecided) {
            userLock =
                prompts::TakeSessionLock(platform, platform::SessionScope::User, !silent || noPrompt, kEngineCaption);
            if (!userLock) return kExitInstallAlreadyRunning;
        }
        try {
            if (silent) session.RunSilent();
            else session.RunInteractive();
            exitCode = session.ExitCode();
        } catch (...) {
            app.HandleException(AsPackageError(std::current_exception()));
        }
        created.reset();  // the window is destroyed and the session cleans up here
    }
    return exitCode;
}

// The package's scope, for the decision to start again with administrator
// rights before the session begins; nullopt when the package cannot be
// read, which the session itself then reports.
std::optional<package::InstallScope> PackageScopeOf(platform::Platform& platform, const std::string& path) {
    try {
        package::PackageReader reader(platform.Files(), path, nullptr);
        reader.OpenPackage();
        package::PackageSections sections(reader);
        return package::ReadInstallTarget(package::ReadLeadingSections(sections).info).scope;
    } catch (...) {
        return std::nullopt;
    }
}

// The engine, run on its own rather than by setup.exe, for the machine and
// without the rights for it: it starts itself again with them, where the
// user put it, and that run's exit code is its own.
int RunElevatedAgain(platform::Platform& platform, const std::vector<std::string>& args) {
    const std::string parameters = QuotedArguments(args);
    const platform::ElevatedRun run = platform.Sys().RunElevated(platform.Sys().ModuleFileName(), parameters);
    switch (run.outcome) {
        case platform::ElevatedRun::Outcome::Ended: return static_cast<int>(run.exitCode);
        case platform::ElevatedRun::Outcome::Cancelled: return kExitInstallUserExit;
        case platform::ElevatedRun::Outcome::Failed: break;
    }
    ShowEngineError(platform, "Setup could not be started with administrator rights.");
    return kExitInstallFailure;
}

}  // namespace

bool NoPromptRequested(const std::vector<std::string>& args) {
    for (std::size_t i = 1; i < args.size() && i <= 2; ++i)
        if (AnsiSameText(args[i], kNoPromptArgument)) return true;
    return false;
}

bool NoCheckRequested(std::vector<std::string>& args) {
    bool found = false;
    for (std::size_t i = 1; i < args.size();) {
        if (AnsiSameText(args[i], kNoCheckArgument)) {
            found = true;
            args.erase(args.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    return found;
}

std::optional<std::string> OperationLogRequested(std::vector<std::string>& args) {
    std::optional<std::string> path;
    for (std::size_t i = 1; i < args.size();) {
        if (args[i].size() > kLogArgument.size() &&
            AnsiSameText(args[i].substr(0, kLogArgument.size()), kLogArgument)) {
            path = args[i].substr(kLogArgument.size());
            args.erase(args.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    return path;
}

namespace {

// The run with its operation log, when one was asked for: the log sees the
// platform as the run does (after /noprompt's answers), and the run goes on
// when the log cannot be written, which is said once.
int RunLogged(platform::Platform& platform, ui::Backend& backend, const std::vector<std::string>& args,
              const CommandLineChoices& choices, NoPromptDialogs* noPrompt, const std::optional<std::string>& logPath,
              TextSink& errors, bool verify) {
    if (!logPath) return RunProgram(platform, backend, args, choices, noPrompt, nullptr, verify);
    engine::OperationLog log(platform.Files(), platform.Sys());
    const auto reportFailure = [&] {
        const std::string text =
            "The operation log cannot be written to " + *logPath + "; the setup goes on without it.";
        if (noPrompt) {
            errors.Write("error: " + text + "\n");
        } else {
            platform.Dialog().MessageBox(
                {0, text, kEngineCaption, platform::MsgButtons::Ok, platform::MsgIcon::Warning});
        }
    };
    if (!log.Open(*logPath)) {
        reportFailure();
        return RunProgram(platform, backend, args, choices, noPrompt, nullptr, verify);
    }
    std::string commandLine = platform.Sys().ModuleFileName();
    for (const std::string& arg : args) commandLine += " \"" + arg + "\"";
    log.Line(std::string("Harbex Setup ") + HARBEX_VERSION);
    log.Line("command line: " + commandLine + ChoicesText(choices) + " /log=" + *logPath);
    log.Line(std::string("system: ") + (platform.Sys().Family() == platform::OsFamily::WinNT ? "NT" : "9x") +
             " family, Windows folder " + platform.Sys().WindowsDirectory() + ", system folder " +
             platform.Sys().SystemDirectory() + ", temporary folder " + platform.Files().TempPath());
    LoggingPlatform logged(platform, log);
    const int exitCode = RunProgram(logged, backend, args, choices, noPrompt, &log, verify);
    log.Line("exit code " + std::to_string(exitCode));
    log.Close();
    if (log.Failed()) reportFailure();
    return exitCode;
}

}  // namespace

int ProgramEntry(platform::Platform& platform, ui::Backend& backend, const std::vector<std::string>& givenArgs,
                 TextSink& errors) {
    std::vector<std::string> args = givenArgs;
    const std::optional<std::string> logPath = OperationLogRequested(args);
    const CommandLineChoices choices = TakeCommandLineChoices(args);
    const bool verify = !NoCheckRequested(args);
    if (!NoPromptRequested(args)) {
        // Asked only where a person can answer: a silent run without the
        // rights is refused (1625), as an unattended one is.
        const bool silent = args.size() >= 2 && AnsiSameText(args[1], "/silent");
        const bool mayAsk = !silent && !choices.Launched && !args.empty() && !platform.Sys().IsElevated();
        if (mayAsk) {
            const auto scope = PackageScopeOf(platform, args[0]);
            if (scope && CheckScopeChoice(choices, *scope).empty() &&
                ChosenScope(choices, *scope, false) == package::InstallScope::Machine)
                return RunElevatedAgain(platform, givenArgs);
        }
        const int exitCode = RunLogged(platform, backend, args, choices, nullptr, logPath, errors, verify);
        // The user chose every user on the welcome screen. setup.exe asks
        // for the rights itself, from a folder only administrators change.
        if (exitCode != kExitHandBackForMachine || choices.Launched) return exitCode;
        std::vector<std::string> again;
        for (const std::string& arg : givenArgs)
            if (!AnsiSameText(arg, kUserArgument)) again.push_back(arg);
        again.push_back(std::string(kMachineArgument));
        again.push_back(std::string(kScopeChosenArgument));
        return RunElevatedAgain(platform, again);
    }

    NoPromptPlatform quiet(platform, &errors);
    quiet.OpenLog(args[0]);
    int exitCode = RunLogged(quiet, backend, args, choices, &quiet.Dialog(), logPath, errors, verify);
    // Every user chosen without the rights: nobody is there to grant them.
    if (exitCode == kExitHandBackForMachine && !choices.Launched) exitCode = kExitInstallPackageRejected;
    if (!quiet.WriteLog(exitCode))
        errors.Write("error: the report could not be written to " + NoPromptLogPath(args[0]) + "\n");
    return exitCode;
}

}  // namespace harbex::session
