#include "session/ProgramEntry.h"

#include <exception>
#include <memory>

#include "common/AnsiCase.h"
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
    // Before anything reads the installation index or a log, or writes the
    // machine's state: held until the session has cleaned up.
    auto lock = prompts::TakeSessionLock(platform, !silent || noPrompt, kEngineCaption);
    if (!lock) return kExitInstallAlreadyRunning;

    ui::TApplication app(backend);
    if (noPrompt) {
        app.OnException = [&app, noPrompt](const std::exception& e) { noPrompt->ReportError(app.Title(), e.what()); };
    }
    if (decisions)
        app.OnErrorReported = [decisions](const std::string& message) { decisions->Line("error: " + message); };
    int exitCode = kExitInstallFailure;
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
              std::ostream& errors, bool verify) {
    if (!logPath) return RunProgram(platform, backend, args, choices, noPrompt, nullptr, verify);
    engine::OperationLog log(platform.Files(), platform.Sys());
    const auto reportFailure = [&] {
        const std::string text =
            "The operation log cannot be written to " + *logPath + "; the setup goes on without it.";
        if (noPrompt) {
            errors << "error: " << text << std::endl;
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
                 std::ostream& errors) {
    std::vector<std::string> args = givenArgs;
    const std::optional<std::string> logPath = OperationLogRequested(args);
    const CommandLineChoices choices = TakeCommandLineChoices(args);
    const bool verify = !NoCheckRequested(args);
    if (!NoPromptRequested(args)) return RunLogged(platform, backend, args, choices, nullptr, logPath, errors, verify);

    NoPromptPlatform quiet(platform, &errors);
    quiet.OpenLog(args[0]);
    const int exitCode = RunLogged(quiet, backend, args, choices, &quiet.Dialog(), logPath, errors, verify);
    if (!quiet.WriteLog(exitCode))
        errors << "error: the report could not be written to " << NoPromptLogPath(args[0]) << std::endl;
    return exitCode;
}

}  // namespace harbex::session
