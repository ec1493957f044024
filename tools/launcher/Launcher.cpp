#include "tools/launcher/Launcher.h"

#include <cstring>
#include <optional>

#include "common/AnsiCase.h"
#include "common/Errors.h"
#include "common/ExitCodes.h"
#include "common/Paths.h"
#include "package/LauncherLayout.h"
#include "tools/launcher/EngineCopy.h"
#include "tools/launcher/SetupDataCheck.h"

namespace harbex::launcher {
namespace {

// A box's text as lines of a stream.
std::string Lines(const std::string& text) {
    std::string lines;
    for (char c : text) lines += c == '\r' ? '\n' : c;
    return lines + "\n";
}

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
    // An option it does not know: named, with the list of those it does.
    int Refuse(const std::string& option) {
        const std::string message = "Unknown option " + option + ".";
        if (noPrompt_)
            errors_ << "error: " << message << "\n" << Lines(kOptionsText) << std::flush;
        else
            platform_.Dialog().MessageBox({0, message + "\r\r" + kOptionsText, kLauncherCaption,
                                           platform::MsgButtons::Ok, platform::MsgIcon::Error});
        return kExitInvalidCommandLine;
    }
    // The list of options: on the error stream with /noprompt, as that is
    // where the caller reads.
    int Show(const std::string& text) {
        if (noPrompt_)
            errors_ << Lines(text) << std::flush;
        else
            platform_.Dialog().MessageBox(
                {0, text, kLauncherCaption, platform::MsgButtons::Ok, platform::MsgIcon::Information});
        return 0;
    }

private:
    platform::Platform& platform_;
    bool noPrompt_;
    std::ostream& errors_;
};

// The engine is a Windows program: a DOS header whose e_lfanew leads, inside
// the engine, to the PE signature. A DOS program alone would be run by the
// system's DOS support, or refused with its own message.
bool EngineIsProgram(platform::InputFile& in, const package::launcher::Record& record) {
    unsigned char dos[64] = {};
    in.Seek(record.engineOffset);
    if (in.Read(dos, sizeof dos) != sizeof dos || dos[0] != 'M' || dos[1] != 'Z') return false;
    const std::uint32_t pe = std::uint32_t(dos[0x3C]) | std::uint32_t(dos[0x3D]) << 8 |
                             std::uint32_t(dos[0x3E]) << 16 | std::uint32_t(dos[0x3F]) << 24;
    if (pe < sizeof dos || std::uint64_t(pe) + 4 > record.engineSize) return false;
    char signature[4] = {};
    in.Seek(std::uint64_t(record.engineOffset) + pe);
    return in.Read(signature, 4) == 4 && std::memcmp(signature, "PE\0\0", 4) == 0;
}

// The engine's documented exit codes pass through; anything else (an
// engine ended from outside, a crash's exception code) is a failure.
std::uint32_t DocumentedExitCode(std::uint32_t code) {
    switch (code) {
    case 0: case 1602: case 1603: case 1618: case 1619: case 1625: case 1639: case 1642: case 3010:
        return code;
    default:
        return kExitInstallFailure;
    }
}

std::optional<package::launcher::Record> ReadOwnRecord(platform::FileSystem& files, const std::string& self) {
    try {
        auto in = files.OpenRead(self);
        std::string header(package::launcher::kHeaderBytes, '\0');
        if (in->Read(header.data(), header.size()) != header.size()) return std::nullopt;
        auto record = package::launcher::ReadRecord(header, in->Size());
        if (!record) return std::nullopt;
        if (!EngineIsProgram(*in, *record)) return std::nullopt;
        return record;
    } catch (const EHarbex&) {
        return std::nullopt;
    }
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// One argument in double quotes as the program's argument splitting reads
// it back: backslashes before a quote, or before the closing one ("/dir=D:\"),
// are doubled, and a quote is escaped.
std::string QuotedArgument(const std::string& text) {
    std::string quoted = "\"";
    std::size_t backslashes = 0;
    for (char c : text) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, '\\');
    return quoted + "\"";
}

}  // namespace

LauncherOptions ParseLauncherArguments(const std::vector<std::string>& args) {
    LauncherOptions options;
    const auto value = [](const std::string& arg, std::string_view option) -> std::optional<std::string> {
        if (arg.size() < option.size() || !AnsiSameText(arg.substr(0, option.size()), option)) return std::nullopt;
        return arg.substr(option.size());
    };
    for (const std::string& arg : args) {
        if (AnsiSameText(arg, "/silent") || AnsiSameText(arg, "/s") || AnsiSameText(arg, "/verysilent") ||
            AnsiSameText(arg, "/quiet") || AnsiSameText(arg, "/qn"))
            options.Silent = true;
        else if (AnsiSameText(arg, "/noprompt"))
            options.NoPrompt = true;
        else if (AnsiSameText(arg, "/nocheck"))
            options.NoCheck = true;
        else if (AnsiSameText(arg, "/?") || AnsiSameText(arg, "/help"))
            options.Help = true;
        else if (auto log = value(arg, "/log="); log && !log->empty())
            options.Log = *log;
        else if (auto dir = value(arg, "/dir="))
            options.Dir = dir;
        else if (auto components = value(arg, "/components="))
            options.Components = components;
        else if (options.Unknown.empty())
            options.Unknown = arg;
    }
    return options;
}

std::string EngineOptions(const LauncherOptions& options) {
    std::string line;
    if (options.Silent) line += " /silent";
    if (options.NoPrompt) line += " /noprompt";
    if (!options.Log.empty()) line += " " + QuotedArgument("/log=" + options.Log);
    if (options.Dir) line += " " + QuotedArgument("/dir=" + *options.Dir);
    if (options.Components) line += " " + QuotedArgument("/components=" + *options.Components);
    if (options.NoCheck) line += " /nocheck";
    // The copy is removed here once the engine ends.
    return line + " /launched";
}

int RunLauncher(platform::Platform& platform, const std::vector<std::string>& args, std::ostream& errors) {
    const LauncherOptions options = ParseLauncherArguments(args);
    Reporter report(platform, options.NoPrompt, errors);
    if (!options.Unknown.empty()) return report.Refuse(options.Unknown);
    if (options.Help) return report.Show(kOptionsText);
    const std::string self = platform.Sys().ModuleFileName();
    const auto record = ReadOwnRecord(platform.Files(), self);
    if (!record || !SetupDataWhole(platform.Files(), self)) return report.Fail(kDamagedMessage);

    EngineCopy copy(platform);
    try {
        copy.Unpack(self, record->engineOffset, record->engineSize);
    } catch (const EHarbex& error) {
        copy.Remove();
        return report.Fail(error.Message());
    }
    std::string commandLine = Quoted(copy.Path()) + " " + Quoted(self);
    commandLine += EngineOptions(options);
    const std::string engine = copy.Path();
    const std::optional<std::uint32_t> exitCode = platform.Sys().RunAndWait(engine, commandLine);
    copy.Remove();
    if (!exitCode) return report.Fail("The setup engine could not be started from " + engine + ".");
    return static_cast<int>(DocumentedExitCode(*exitCode));
}

}  // namespace harbex::launcher
