#include "tools/uninstall/UninstallProgram.h"

#include <optional>

#include "common/AnsiCase.h"
#include "common/Errors.h"
#include "common/Paths.h"
#include "common/QuotedArgument.h"
#include "engine/EndOfRun.h"
#include "engine/InstallPlaces.h"
#include "engine/LogDigest.h"
#include "engine/RunJournal.h"
#include "prompts/SessionLockPrompt.h"
#include "tools/uninstall/CommandLine.h"
#include "tools/uninstall/UninstallLog.h"
#include "tools/uninstall/UninstallTexts.h"
#include "tools/uninstall/UninstallWindow.h"
#include "tools/uninstall/Uninstaller.h"
#include "ui/Application.h"

namespace harbex::uninstall {

namespace {

constexpr const char* kRestartNowQuestion = "Do you want to restart your computer now?";

class Reporter {
public:
    Reporter(platform::Platform& platform, TextSink& errors, bool noPrompt, std::string logPath)
        : platform_(platform), errors_(errors), noPrompt_(noPrompt), logPath_(std::move(logPath)) {}

    std::string caption = kUntitledCaption;

    void Error(const std::string& message, platform::MsgIcon icon = platform::MsgIcon::Error) {
        if (!noPrompt_) {
            platform_.Dialog().MessageBox({0, message, caption, platform::MsgButtons::Ok, icon});
            return;
        }
        errors_.Write(message + '\n');
        WriteReport(message);
    }

    bool Ask(const std::string& question) {
        // Without prompts the question counts as answered with yes.
        if (noPrompt_) return true;
        return platform_.Dialog().MessageBox({0, question, caption, platform::MsgButtons::YesNo,
                                              platform::MsgIcon::Question}) == platform::MsgAnswer::Yes;
    }

private:
    // Beside the log, whose folder is still there whenever something is left.
    void WriteReport(const std::string& message) {
        if (logPath_.empty()) return;
        const std::string folder = FolderPart(logPath_);
        if (folder.empty() || !platform_.Files().DirectoryExists(StripTrailingBackslash(folder))) return;
        try {
            auto out = platform_.Files().CreateFile(folder + kReportName);
            const std::string text = message + "\r\n";
            out->Write(text.data(), text.size());
            out->Close();
        } catch (const EHarbex& error) {
            errors_.Write(error.Message() + '\n');
        }
    }

    platform::Platform& platform_;
    TextSink& errors_;
    bool noPrompt_;
    std::string logPath_;
};

// One item per line. A message box wraps a long path onto the next line,
// so there each item is marked, and a line without the mark continues the
// item above; a stream or the report keeps them plain.
std::string ListOf(const UninstallTexts& texts, const UninstallResult& result, bool inABox) {
    std::string text = texts.NotRemoved;
    for (const auto& item : result.NotRemoved) text += (inABox ? "\r\n- " : "\r\n") + item;
    return text;
}

UninstallResult RunInWindow(ui::Backend& backend, platform::Platform& platform, Uninstaller& uninstaller,
                            const UninstallTexts& texts, const std::string& fullTitle, bool closeAtEnd) {
    ui::TApplication app(backend);
    TFormUninstall form(app, platform, texts, fullTitle);
    UninstallResult result;
    // Carries an error out of the posted call: it is kept here, the form is closed, and it is
    // thrown again once the message loop has ended.
    std::optional<EHarbex> failure;
    const int total = uninstaller.StepCount();
    int done = 0;
    // The step is shown with the number of steps finished before it, so three steps show 0, 1 and
    // 2 of 3. The callback refers to locals of this function, so the uninstaller must not run
    // again after it returns.
    uninstaller.OnStep = [&](const std::string& item) { form.ShowStep(item, done++, total); };
    form.OnShow = [&] {
        // The removal is posted rather than run in OnShow itself, so that the handler can return
        // before the work begins.
        app.Post([&] {
            try {
                result = uninstaller.Run();
            } catch (const EHarbex& error) {
                failure = error;
                form.Close();
                return;
            }
            form.ShowOutcome(result);
            if (closeAtEnd) form.PostClose();
        });
    };
    app.Run(form);
    if (failure) throw *failure;
    return result;
}

// Whether the log is that of a product installed for every user; false
// when it cannot be read, which the removal itself then reports.
bool LogIsForEveryUser(platform::Platform& platform, const std::string& logPath) {
    try {
        const UninstallLog log = LoadUninstallLog(platform, logPath);
        return Uninstaller(platform, log).ForEveryUser();
    } catch (const EHarbex&) {
        return false;
    }
}

// The uninstaller again with administrator rights, and the same arguments:
// it lives in the Windows folder for a product of every user, which only
// administrators change. Its exit code is this one's.
int RunElevatedAgain(platform::Platform& platform, Reporter& report, const std::vector<std::string>& args) {
    const std::string parameters = QuotedArguments(args);
    const platform::ElevatedRun run = platform.Sys().RunElevated(platform.Sys().ModuleFileName(), parameters);
    switch (run.outcome) {
        case platform::ElevatedRun::Outcome::Ended: return static_cast<int>(run.exitCode);
        case platform::ElevatedRun::Outcome::Cancelled: return kExitInstallUserExit;
        case platform::ElevatedRun::Outcome::Failed: break;
    }
    report.Error("The uninstaller could not be started with administrator rights.");
    return kExitInstallFailure;
}

}  // namespace

int RunUninstallProgram(platform::Platform& platform, ui::Backend* backend, const std::vector<std::string>& args,
                        TextSink& errors) {
    auto options = ParseCommandLine(args);
    if (!options) {
        bool noPrompt = false;
        for (const auto& arg : args) noPrompt = noPrompt || AnsiSameText(arg, "/noprompt");
        Reporter(platform, errors, noPrompt, {}).Error(kUsage);
        return kExitInstallFailure;
    }
    Reporter report(platform, errors, options->NoPrompt, options->LogPath);
    report.caption = TitleOfLog(platform, options->LogPath);
    // Held from before the log is read until the end: an update of the
    // product, or another product's session counting the same shared files,
    // never runs at the same time.
    const bool mayAsk = !options->Silent && !options->NoPrompt;
    // The scope's lock: the index that names the log tells whom it was
    // installed for (the machine when none does). Read again under the lock.
    const auto indexed = engine::ProductOfLog(platform, options->LogPath);
    const platform::RegRoot root = indexed ? indexed->Root : platform::RegRoot::LocalMachine;
    auto lock = prompts::TakeSessionLock(platform, engine::SessionScopeOf(root), mayAsk, report.caption);
    if (!lock) {
        // No report beside the log: the folder may be another session's now.
        // The line is the one the setup program writes for the same box.
        if (options->NoPrompt) {
            std::string line = prompts::kAnotherSessionText;
            for (char& c : line)
                if (c == '\r' || c == '\n') c = ' ';
            errors.Write("warning: " + line + " [answered Cancel]\n");
        }
        return kExitInstallAlreadyRunning;
    }
    // A product of every user is removed with administrator rights, which
    // are asked for once, and only where someone can answer.
    if (!platform.Sys().IsElevated() && LogIsForEveryUser(platform, options->LogPath)) {
        lock.reset();  // the elevated run takes it
        if (!mayAsk) {
            report.Error("Removing this product needs administrator rights.");
            return kExitInstallPackageRejected;
        }
        return RunElevatedAgain(platform, report, args);
    }
    try {
        // An installation of the product that a crash cut short is undone
        // first: what it changed is not what the log describes.
        if (const auto product = engine::ProductOfLog(platform, options->LogPath, root))
            if (const auto left = engine::RunJournal(platform).RecoverInterrupted(product->Product, root);
                left && !left->empty()) {
                std::string text = "Setup could not undo everything the installation changed:";
                for (const std::string& line : *left) text += "\r\n" + line;
                report.Error(text, platform::MsgIcon::Warning);
            }
        const UninstallLog log = LoadUninstallLog(platform, options->LogPath);
        const auto& header = log.Model.Header;
        const UninstallTexts texts = TextsFromLog(header);
        if (!header.FullTitle.empty()) report.caption = header.FullTitle;
        if (!options->Silent && !report.Ask(texts.Heading + "\r\n\r\n" + texts.Question)) return kExitInstallUserExit;

        Uninstaller uninstaller(platform, log);
        UninstallResult result;
        if (!options->Silent && backend)
            result = RunInWindow(*backend, platform, uninstaller, texts, report.caption, options->NoPrompt);
        else result = uninstaller.Run();
        if (!result.Complete()) {
            // The window has shown the list already.
            if (options->Silent || !backend || options->NoPrompt)
                report.Error(ListOf(texts, result, !options->NoPrompt), platform::MsgIcon::Warning);
            return kExitInstallFailure;
        }
        if (!result.RestartNeeded) return kExitSuccess;
        // Without the window the offer to restart is a Yes/No box; nothing
        // restarts a computer that nobody watches.
        const bool offer = !options->Silent && !options->NoPrompt && !backend;
        if (offer && report.Ask(texts.Done + " " + texts.Restart + "\r\n\r\n" + kRestartNowQuestion))
            engine::RestartWindows(platform.Sys());
        return kExitSuccessRebootRequired;
    } catch (const ELogChanged& error) {
        report.Error(error.Message());
        return kExitBadConfiguration;
    } catch (const EHarbex& error) {
        report.Error(error.Message());
        return kExitInstallFailure;
    }
}

}  // namespace harbex::uninstall
