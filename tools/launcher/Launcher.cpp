#include "tools/launcher/Launcher.h"

#include <optional>

#include "common/ExitCodes.h"
#include "package/LauncherLayout.h"
#include "tools/launcher/EngineCopy.h"

namespace harbex::launcher {
namespace {

// A box's text as lines of the error stream.
std::string Lines(const std::string& text) {
    std::string lines;
    for (char c : text) lines += c == '\r' ? '\n' : c;
    return lines;
}

class Reporter {
public:
    Reporter(LauncherPlatform& platform, bool noPrompt) : platform_(platform), noPrompt_(noPrompt) {}
    int Fail(const std::string& message) {
        if (noPrompt_) {
            platform_.PrintError("error: " + message);
        } else {
            platform_.ShowError(kLauncherCaption, message);
        }
        return kExitInstallFailure;
    }
    // An option it does not know: named, with the list of those it does.
    int Refuse(const std::string& option) {
        const std::string message = "Unknown option " + option + ".";
        if (noPrompt_) platform_.PrintError("error: " + message + "\n" + Lines(kOptionsText));
        else platform_.ShowError(kLauncherCaption, message + "\r\r" + kOptionsText);
        return kExitInvalidCommandLine;
    }
    // A command line that does not fit the package, said with the list of options.
    int Invalid(const std::string& message) {
        if (noPrompt_) platform_.PrintError("error: " + message + "\n" + Lines(kOptionsText));
        else platform_.ShowError(kLauncherCaption, message + "\r\r" + kOptionsText);
        return kExitInvalidCommandLine;
    }
    // The list of options: on the error stream with /noprompt, as that is
    // where the caller reads.
    int Show(const std::string& text) {
        if (noPrompt_) platform_.PrintError(Lines(text));
        else platform_.ShowInformation(kLauncherCaption, text);
        return kExitSuccess;
    }

private:
    LauncherPlatform& platform_;
    bool noPrompt_;
};

// The engine's documented exit codes pass through; anything else (an
// engine ended from outside, a crash's exception code) is a failure.
std::uint32_t DocumentedExitCode(std::uint32_t code) {
    switch (code) {
        case 0:
        case 1602:
        case 1603:
        case 1618:
        case 1619:
        case 1625:
        case 1639:
        case 1642:
        case 3010: return code;
        default: return kExitInstallFailure;
    }
}

// The record, when it is whole, of an engine stored deflated, and the file
// is as long as the builder made it (a download cut short is refused before
// the engine is copied anywhere; the engine itself is checked as it is
// inflated).
std::optional<package::launcher::Record> ReadOwnRecord(LauncherPlatform& platform, const std::string& self) {
    auto in = platform.OpenRead(self);
    if (!in) return std::nullopt;
    char header[package::launcher::kHeaderBytes];
    if (in->Read(header, sizeof header) != sizeof header) return std::nullopt;
    auto record = package::launcher::ReadRecord(std::string_view(header, sizeof header), in->Size());
    if (!record || record->layout != package::launcher::kLayoutDeflated) return std::nullopt;
    return record;
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

using package::launcher::Scope;

// Empty when the scope options fit the package's scope, else why not.
std::string ScopeFault(const LauncherOptions& options, Scope scope) {
    if (options.User && options.Machine) return "The options /user and /machine cannot be given together.";
    if (options.User && scope == Scope::Machine)
        return "This product is installed for every user of the computer; /user cannot be used.";
    if (options.Machine && scope == Scope::User)
        return "This product is installed for the current user only; /machine cannot be used.";
    return {};
}

// setup.exe again, with the administrators' rights: the elevated copy then
// unpacks the engine into a folder that only they can change, which an
// engine started elevated from the user's own folder would not be.
int RunLauncherElevated(LauncherPlatform& platform, Reporter& report, const std::string& self,
                        const LauncherOptions& options) {
    const ElevatedRun run = platform.RunElevated(self, LauncherArguments(options));
    switch (run.outcome) {
        case ElevatedRun::Outcome::Ended: return static_cast<int>(DocumentedExitCode(run.exitCode));
        case ElevatedRun::Outcome::Cancelled: return kExitInstallUserExit;
        case ElevatedRun::Outcome::Failed: break;
    }
    return report.Fail("Setup could not be started with administrator rights.");
}

}  // namespace

int RunLauncher(LauncherPlatform& platform, const std::vector<std::string>& args) {
    const LauncherOptions options = ParseLauncherArguments(args);
    Reporter report(platform, options.NoPrompt);
    if (!options.Unknown.empty()) return report.Refuse(options.Unknown);
    if (options.Help) return report.Show(kOptionsText);
    const std::string self = platform.ModuleFileName();
    const auto record = ReadOwnRecord(platform, self);
    if (!record) return report.Fail(kDamagedMessage);
    if (const std::string fault = ScopeFault(options, record->scope); !fault.empty())
        return report.Invalid(fault);
    // Asked once, before anything is unpacked, and only where a person can
    // answer: an unattended run without the rights is refused by the engine.
    const bool mayAsk = !options.Silent && !options.NoPrompt;
    const bool forMachine = record->scope == Scope::Machine || (record->scope == Scope::Choice && options.Machine);
    if (mayAsk && forMachine && !platform.IsElevated()) return RunLauncherElevated(platform, report, self, options);

    EngineCopy copy(platform);
    std::string error;
    if (!copy.Unpack(self, *record, error)) {
        copy.Remove();
        return report.Fail(error);
    }
    const std::string commandLine = Quoted(copy.Path()) + " " + Quoted(self) + EngineOptions(options);
    const std::string engine = copy.Path();
    const std::optional<std::uint32_t> exitCode = platform.RunAndWait(engine, commandLine);
    copy.Remove();
    if (!exitCode) return report.Fail("The setup engine could not be started from " + engine + ".");
    if (*exitCode == static_cast<std::uint32_t>(kExitHandBackForMachine)) {
        // The user chose every user on the welcome screen of an engine
        // without the rights for it.
        if (!mayAsk || platform.IsElevated()) return kExitInstallPackageRejected;
        LauncherOptions chosen = options;
        chosen.User = false;
        chosen.Machine = true;
        chosen.ScopeChosen = true;
        return RunLauncherElevated(platform, report, self, chosen);
    }
    return static_cast<int>(DocumentedExitCode(*exitCode));
}

}  // namespace harbex::launcher
