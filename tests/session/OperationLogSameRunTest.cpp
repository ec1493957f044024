// "/log=FILE" only watches: the same scenario run with and without the log,
// the log anywhere on the command line, ends with the same machine, the
// same exit code, the same boxes and the same messages (but for the one
// that says the log failed).
#include <functional>
#include <sstream>

#include "package/FolderContent.h"
#include "package/writer/RegistryDataWriter.h"
#include "common/ExitCodes.h"
#include "session/LoggingPlatform.h"
#include "session/ProgramEntry.h"
#include "session/SessionFixture.h"

namespace harbex::session::testing {
namespace {

constexpr const char* kFolder = "C:\\Program Files\\Tidy";

// One machine, made anew for every run.
struct Machine {
    // The members are built in the order they are declared, whatever this list says: backend takes
    // a pointer to the files of fake, and app takes backend. Moving fake below either of them
    // would hand out a pointer to something not yet constructed.
    Machine() : backend(&fake.Files()), app(backend) {
        fake.Sys().moduleFileName = kProgramPath;
        fake.Files().PutFile(kProgramPath, "engine");
        fake.Files().HoldOpen(kProgramPath);
        // The log's folder and drive D are made for every run, also the one without a log, so that
        // they cannot themselves make two end states differ.
        fake.Files().MakeFolders("C:\\LOGS");
        fake.Files().AddDrive('D');
    }
    platform::fake::FakePlatform fake;
    ui::headless::HeadlessBackend backend;
    ui::TApplication app;
    StringSink errors;
};

// What a run leaves: files with their content (the operation log aside),
// registry values, moves at restart, what the shell was asked, the boxes,
// the messages and the exit code.
std::vector<std::string> EndState(Machine& m, int exitCode, const std::string& logPath) {
    std::vector<std::string> state{"exit " + std::to_string(exitCode)};
    auto& files = m.fake.Files();
    for (const auto& path : files.AllPaths()) {
        // The path is compared without regard to case. The run without the log has no such file,
        // so leaving it in would make every comparison fail.
        if (AnsiSameText(path, logPath)) continue;
        const auto content = files.Content(path);
        // A path for which there is no content is listed by its name alone, so that one too many
        // or too few still shows.
        state.push_back("file " + path + (content ? " = " + *content : ""));
    }
    for (const auto& line : m.fake.Reg().Dump()) state.push_back("registry " + line);
    for (const auto& move : m.fake.Restart().Moves()) state.push_back("restart " + move.from + " -> " + move.to);
    for (const auto& call : m.fake.ShellApi().executed)
        state.push_back("execute " + call.verb + "|" + call.file + "|" + call.parameters + "|" + call.folder);
    for (const auto& link : m.fake.ShellApi().links) state.push_back("link " + link.path + " -> " + link.target);
    // The message about a failed log contains "operation log" and belongs to logged runs alone. It
    // is dropped here and from the error stream below; the test counts it separately.
    for (const auto& box : m.fake.Dialog().shown)
        if (box.text.find("operation log") == std::string::npos) state.push_back("box " + box.text);
    std::istringstream errors(m.errors.str());
    for (std::string line; std::getline(errors, line);)
        if (line.find("operation log") == std::string::npos) state.push_back("error " + line);
    return state;
}

// arrange gets the package and the machine together, because a case depends on what is already
// installed as much as on what the package brings. It has to run before the package is written, or
// its changes to the spec would be lost.
struct Scenario {
    const char* name;
    std::function<void(package::PackageSpec&, Machine&)> arrange;
    std::vector<std::string> options;  // without the log
    // The log's drive fills up after this many bytes; none: room enough.
    std::optional<std::uint64_t> logRoom;
};

void FilesOverExistingOnes(package::PackageSpec& spec, Machine& m) {
    // Inserted at the front, the three files take the indexes 0, 1 and 2 that fileIndex refers to
    // below. Appending them would make those numbers point at the sample package's own files.
    spec.storedFiles.insert(spec.storedFiles.begin(),
                            {{"newer.txt", "package copy"}, {"busy.txt", "package copy"}, {"fresh.txt", "new"}});
    package::ContentFile newer, busy, fresh;
    newer.fileIndex = 0;
    newer.mode = 1;
    busy.fileIndex = 1;
    fresh.fileIndex = 2;
    spec.components[0].root.AddFolder("%APPFOLDER%").SetContent(package::EncodeFolderContent({newer, busy, fresh}));
    // Two of the three files meet a copy already there, one of them held open; fresh.txt meets
    // none.
    m.fake.Files().MakeFolders(kFolder);
    m.fake.Files().PutFile(std::string(kFolder) + "\\newer.txt", "installed copy", 0x5A000000);
    m.fake.Files().PutFile(std::string(kFolder) + "\\busy.txt", "installed copy");
    m.fake.Files().HoldOpen(std::string(kFolder) + "\\busy.txt");
}

void RefusedRegistryWrite(package::PackageSpec& spec, Machine& m) {
    FilesOverExistingOnes(spec, m);
    // Two values under sibling keys: access to Locked is denied below, while Open stays writable.
    // The run thus meets a refused write with another value still to come after it.
    spec.registryData = package::RegistryDataWriter()
                            .Root("HKEY_CURRENT_USER")
                            .Subkey("Software")
                            .Subkey("Locked")
                            .ValueName("v")
                            .Number(7)
                            .Root("HKEY_CURRENT_USER")
                            .Subkey("Software")
                            .Subkey("Open")
                            .ValueName("w")
                            .Text("kept")
                            .Data();
    m.fake.Reg().DenyAccess(platform::RegRoot::CurrentUser, "Software\\Locked");
}

// Where the log goes among the options: first (right after the package),
// between them, last.
std::vector<std::vector<std::string>> LogPlaces(const std::vector<std::string>& options, const std::string& log) {
    std::vector<std::vector<std::string>> places;
    // The bound is inclusive, so n options give n + 1 places. For "/silent /noprompt" the log
    // comes before "/silent", between the two, and after "/noprompt". In the first two,
    // "/noprompt" becomes the fourth argument, a position NoPromptArgumentTest expects to be
    // ignored behind two other options; a log option that counted there could bring up boxes and
    // change the end state.
    for (std::size_t at = 0; at <= options.size(); ++at) {
        std::vector<std::string> args = options;
        args.insert(args.begin() + static_cast<std::ptrdiff_t>(at), log);
        places.push_back(std::move(args));
    }
    return places;
}

TEST(OperationLogSameRun, TheLogChangesNothingTheRunDoes) {
    const std::vector<Scenario> scenarios = {
        {"files over existing ones", FilesOverExistingOnes, {"/silent"}, std::nullopt},
        {"a refused registry write", RefusedRegistryWrite, {"/silent", "/noprompt"}, std::nullopt},
        {"a log whose disk fills up", FilesOverExistingOnes, {"/silent", "/noprompt"}, 600},
    };
    for (const auto& s : scenarios) {
        SCOPED_TRACE(s.name);
        // The limited log has a drive to itself, so the quota stops the log and leaves the
        // installation on C: its room.
        const std::string logPath = s.logRoom ? "D:\\setup.log" : "C:\\LOGS\\setup.log";
        // Builds a new machine and package on each call, so no run sees what an earlier one left.
        // Either output pointer may be null, as in the run without the log.
        auto run = [&](const std::vector<std::string>& options, std::string* logText, std::string* errors) {
            Machine m;
            package::PackageSpec spec = SamplePackage();
            s.arrange(spec, m);
            if (s.logRoom) m.fake.Files().SetQuota('D', *s.logRoom);
            m.fake.Files().MakeFolders("C:\\PKG");
            package::SaveVolumes(package::WritePackage(spec), m.fake.Files(), kPackagePath);
            std::vector<std::string> args{kPackagePath};
            args.insert(args.end(), options.begin(), options.end());
            const int code = ProgramEntry(m.fake, m.backend, args, m.errors);
            // A log that was never created reads as empty text, which then fails the "command
            // line: " check instead of dereferencing nothing.
            if (logText) *logText = m.fake.Files().Content(logPath).value_or(std::string());
            if (errors) {
                *errors = m.errors.str();
                // With "/noprompt" a message goes to the error stream, otherwise to a box. Both
                // are gathered so that the count below finds the failure message in either.
                for (const auto& box : m.fake.Dialog().shown) *errors += "box: " + box.text + "\n";
            }
            return EndState(m, code, logPath);
        };
        const auto without = run(s.options, nullptr, nullptr);
        for (const auto& options : LogPlaces(s.options, "/log=" + logPath)) {
            SCOPED_TRACE(::testing::PrintToString(options));
            std::string logText, errors;
            EXPECT_EQ(run(options, &logText, &errors), without);
            // Without this check, a log option that was simply ignored would pass the comparison
            // above.
            EXPECT_NE(logText.find("command line: "), std::string::npos) << "no log written";
            const std::string failure =
                "The operation log cannot be written to " + logPath + "; the setup goes on without it.";
            // Counts each occurrence by searching on from one character past the last hit. A full
            // disk must be reported exactly once, not again for every line that fails to be
            // written.
            std::size_t said = 0;
            for (std::size_t at = errors.find(failure); at != std::string::npos; at = errors.find(failure, at + 1))
                ++said;
            EXPECT_EQ(said, s.logRoom ? 1u : 0u) << errors;
            // The exit code line shows that a log reached its end. With room for 600 bytes the log
            // must hold its command line but stop before that line.
            if (s.logRoom) EXPECT_EQ(logText.find("exit code"), std::string::npos);
            else EXPECT_NE(logText.find("exit code"), std::string::npos);
        }
    }
}

// Each call the log watches reaches the platform below with the same
// arguments, and its answer comes back unchanged.
TEST(OperationLogSameRun, EveryWatchedCallIsPassedOnAsItCame) {
    platform::fake::FakePlatform fake;
    fake.Files().MakeFolders("C:\\LOGS");
    fake.Files().MakeFolders("C:\\App");
    fake.Files().PutFile("C:\\App\\tool.exe", "tool");
    fake.Files().PutFile("C:\\App\\tool.tmp", "new tool");
    fake.Reg().DenyAccess(platform::RegRoot::CurrentUser, "Software\\Locked");
    // The log writes to the same fake that the wrapper passes calls on to, so both the calls and
    // the log text can be read back from fake.
    engine::OperationLog log(fake.Files(), fake.Sys());
    ASSERT_TRUE(log.Open("C:\\LOGS\\setup.log"));
    LoggingPlatform logged(fake, log);

    // The owner 5 is an arbitrary value, chosen to be recognised again when the recorded call is
    // checked.
    logged.ShellApi().Execute(5, "open", "C:\\App\\tool.exe", "/first", "C:\\App", platform::ShowCommand::Normal);
    ASSERT_EQ(fake.ShellApi().executed.size(), 1u);
    const auto& call = fake.ShellApi().executed[0];
    EXPECT_EQ(call.owner, 5u);
    EXPECT_EQ(call.verb + "|" + call.file + "|" + call.parameters + "|" + call.folder,
              "open|C:\\App\\tool.exe|/first|C:\\App");

    EXPECT_TRUE(logged.Restart().MoveAtRestart("C:\\App\\tool.tmp", "C:\\App\\tool.exe"));
    ASSERT_EQ(fake.Restart().Moves().size(), 1u);
    EXPECT_EQ(fake.Restart().Moves()[0].from, "C:\\App\\tool.tmp");
    EXPECT_EQ(fake.Restart().Moves()[0].to, "C:\\App\\tool.exe");

    // False answers matter as much as true ones: a denied write, a key below the denied one and a
    // value that does not exist must each still come back as false through the wrapper.
    EXPECT_FALSE(logged.Reg().WriteString(platform::RegRoot::CurrentUser, "Software\\Locked", "v", "1"));
    EXPECT_FALSE(logged.Reg().CreateKey(platform::RegRoot::CurrentUser, "Software\\Locked\\Below"));
    EXPECT_TRUE(logged.Reg().WriteString(platform::RegRoot::CurrentUser, "Software\\Open", "v", "1"));
    EXPECT_FALSE(logged.Reg().DeleteValue(platform::RegRoot::CurrentUser, "Software\\Open", "none"));
    // Comparing the whole dump shows that the refused calls left nothing behind and that the
    // wrapper added no entry of its own.
    EXPECT_EQ(fake.Reg().Dump(), std::vector<std::string>{"HKEY_CURRENT_USER\\Software\\Open\tv=1"});

    platform::ShellLinkSpec link;
    link.path = "C:\\App\\tool.lnk";
    link.target = "C:\\App\\tool.exe";
    logged.ShellApi().CreateShellLink(link);
    ASSERT_EQ(fake.ShellApi().links.size(), 1u);
    EXPECT_EQ(fake.ShellApi().links[0].target, link.target);
    EXPECT_TRUE(logged.ShellApi().RegisterServer("C:\\App\\tool.exe"));
    ASSERT_EQ(fake.ShellApi().registrations.size(), 1u);
    EXPECT_EQ(fake.ShellApi().registrations[0].path, "C:\\App\\tool.exe");

    // The log is closed before its text is read back, so the lines are checked against the
    // finished file.
    log.Close();
    const std::string text = fake.Files().Content("C:\\LOGS\\setup.log").value_or("");
    // A refused write is logged as well, marked "(failed)", so the log tells an attempt from a
    // success.
    for (const char* line :
         {"program started: C:\\App\\tool.exe /first", "moved at restart: C:\\App\\tool.tmp -> C:\\App\\tool.exe",
          "registry value written: HKEY_CURRENT_USER\\Software\\Locked \"v\" = \"1\" (failed)",
          "shortcut written: C:\\App\\tool.lnk -> C:\\App\\tool.exe"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
}

}  // namespace
}  // namespace harbex::session::testing
