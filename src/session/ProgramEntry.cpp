#include "session/ProgramEntry.h"

#include <exception>
#include <memory>

#include "common/AnsiCase.h"
#include "engine/SessionLockPrompt.h"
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
               NoPromptDialogs* noPrompt) {
    if (args.empty()) {
        ShowEngineError(platform,
                        "This executable is part of an installation program and serves no purpose on its own.\r"
                        "It will be automatically deleted the next time you start your computer.");
        return kExitNoPackageArgument;
    }
    if (!platform.Files().FileExists(args[0])) {
        ShowEngineError(platform, "Unable to open file " + args[0]);
        return kExitPackageNotFound;
    }

    // Only the second argument can ask for silence; later ones are ignored.
    const bool silent = args.size() >= 2 && AnsiSameText(args[1], "/silent");
    // Before anything reads the installation index or a log, or writes the
    // machine's state: held until the session has cleaned up.
    auto lock = engine::TakeSessionLock(platform, !silent || noPrompt, kEngineCaption);
    if (!lock) return kExitAnotherSession;

    ui::TApplication app(backend);
    if (noPrompt) {
        app.OnException = [&app, noPrompt](const std::exception& e) { noPrompt->ReportError(app.Title(), e.what()); };
    }
    int exitCode = kExitPackageUnreadable;
    std::unique_ptr<SetupSession> created;
    try {
        created = std::make_unique<SetupSession>(platform, app, args[0]);
    } catch (...) {
        // The window could not be made: the system is short of resources.
        app.HandleException(AsPackageError(std::current_exception()));
        return kExitPackageUnreadable;
    }
    {
        SetupSession& session = *created;
        try {
            session.FormCreate();
        } catch (...) {
            // Without its leading sections the package offers nothing to
            // go on with: the error is shown and the session ends.
            app.HandleException(AsPackageError(std::current_exception()));
            return kExitPackageUnreadable;
        }
        try {
            if (silent)
                session.RunSilent();
            else
                session.RunInteractive();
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

int ProgramEntry(platform::Platform& platform, ui::Backend& backend, const std::vector<std::string>& args,
                 std::ostream& errors) {
    if (!NoPromptRequested(args)) return RunProgram(platform, backend, args, nullptr);

    NoPromptPlatform quiet(platform, &errors);
    quiet.OpenLog(args[0]);
    const int exitCode = RunProgram(quiet, backend, args, &quiet.Dialog());
    if (!quiet.WriteLog(exitCode))
        errors << "error: the report could not be written to " << NoPromptLogPath(args[0]) << std::endl;
    return exitCode;
}

}  // namespace harbex::session
