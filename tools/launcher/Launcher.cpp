#include "tools/launcher/Launcher.h"

#include <optional>

#include "common/AnsiCase.h"
#include "common/Errors.h"
#include "common/ExitCodes.h"
#include "common/Paths.h"
#include "package/LauncherLayout.h"
#include "tools/launcher/EngineCopy.h"

namespace harbex::launcher {
namespace {

class Reporter {
public:
    Reporter(platform::Platform& platform, bool noPrompt, std::ostream& errors)
        : platform_(platform), noPrompt_(noPrompt), errors_(errors) {}
    int Fail(const std::string& message) {
        if (noPrompt_) {
            errors_ << "error: " << message << std::endl;
        } else {
            platform_.Dialog().MessageBox(
                {0, message, kLauncherCaption, platform::MsgButtons::Ok, platform::MsgIcon::Error});
        }
        return kExitInstallFailure;
    }

private:
    platform::Platform& platform_;
    bool noPrompt_;
    std::ostream& errors_;
};

std::optional<package::launcher::Record> ReadOwnRecord(platform::FileSystem& files, const std::string& self) {
    try {
        auto in = files.OpenRead(self);
        std::string header(package::launcher::kHeaderBytes, '\0');
        if (in->Read(header.data(), header.size()) != header.size()) return std::nullopt;
        auto record = package::launcher::ReadRecord(header, in->Size());
        if (!record) return std::nullopt;
        // The engine is a program too.
        char mz[2] = {};
        in->Seek(record->engineOffset);
        if (in->Read(mz, 2) != 2 || mz[0] != 'M' || mz[1] != 'Z') return std::nullopt;
        return record;
    } catch (const EHarbex&) {
        return std::nullopt;
    }
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

}  // namespace

LauncherOptions ParseLauncherArguments(const std::vector<std::string>& args) {
    LauncherOptions options;
    for (const std::string& arg : args) {
        if (AnsiSameText(arg, "/silent")) options.Silent = true;
        if (AnsiSameText(arg, "/noprompt")) options.NoPrompt = true;
        if (arg.size() > 5 && AnsiSameText(arg.substr(0, 5), "/log=")) options.Log = arg.substr(5);
    }
    return options;
}

int RunLauncher(platform::Platform& platform, const std::vector<std::string>& args, std::ostream& errors) {
    const LauncherOptions options = ParseLauncherArguments(args);
    Reporter report(platform, options.NoPrompt, errors);
    const std::string self = platform.Sys().ModuleFileName();
    const auto record = ReadOwnRecord(platform.Files(), self);
    if (!record) return report.Fail(kDamagedMessage);

    EngineCopy copy(platform);
    try {
        copy.Unpack(self, record->engineOffset, record->engineSize);
    } catch (const EHarbex& error) {
        copy.Remove();
        return report.Fail(error.Message());
    }
    std::string commandLine = Quoted(copy.Path()) + " " + Quoted(self);
    if (options.Silent) commandLine += " /silent";
    if (options.NoPrompt) commandLine += " /noprompt";
    if (!options.Log.empty()) commandLine += " " + Quoted("/log=" + options.Log);
    const std::optional<std::uint32_t> exitCode = platform.Sys().RunAndWait(copy.Path(), commandLine);
    copy.Remove();
    if (!exitCode) return report.Fail("The setup engine could not be started from " + copy.Path() + ".");
    return static_cast<int>(*exitCode);
}

}  // namespace harbex::launcher
