// "/log=FILE": the operation log of a run names every decision with its
// reason, the boxes and their answers, and the exit code; a log that cannot
// be written is said once and changes nothing else.
#include <functional>

#include "common/ExitCodes.h"
#include "package/FolderContent.h"
#include "engine/OperationLog.h"
#include "engine/RunOutcome.h"
#include "session/ProgramEntry.h"
#include "session/SessionFixture.h"

namespace harbex::session::testing {
namespace {

constexpr const char* kLogPath = "C:\\LOGS\\setup.log";
constexpr const char* kFolder = "C:\\Program Files\\Tidy";

class OperationLogTest : public SessionTest {
protected:
    // newer.txt (mode: replace only an older file) and busy.txt, both over
    // files already there; fresh.txt new.
    OperationLogTest() {
        spec.storedFiles.insert(spec.storedFiles.begin(),
                                {{"newer.txt", "package copy"}, {"busy.txt", "package copy"}, {"fresh.txt", "new"}});
        package::ContentFile newer, busy, fresh;
        newer.fileIndex = 0;
        newer.mode = 1;
        busy.fileIndex = 1;
        fresh.fileIndex = 2;
        spec.components[0].root.AddFolder("%APPFOLDER%").SetContent(package::EncodeFolderContent({newer, busy, fresh}));
        fake.Files().MakeFolders("C:\\LOGS");
        fake.Files().MakeFolders(kFolder);
        // Later than the package's copy (1 August 1996).
        fake.Files().PutFile(std::string(kFolder) + "\\newer.txt", "installed copy", 0x5A000000);
        fake.Files().PutFile(std::string(kFolder) + "\\busy.txt", "installed copy");
        fake.Files().HoldOpen(std::string(kFolder) + "\\busy.txt");
    }
    int Run(std::vector<std::string> extra) {
        Save();
        std::vector<std::string> args{kPackagePath};
        args.insert(args.end(), extra.begin(), extra.end());
        return ProgramEntry(fake, backend, args, errors);
    }
    std::vector<std::string> Lines() {
        auto file = fake.Files().OpenRead(kLogPath);
        std::string text(file->Size(), '\0');
        file->Read(text.data(), text.size());
        std::vector<std::string> lines;
        for (std::size_t start = 0, end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
            lines.push_back(text.substr(start + 20, end - start - 20));  // without "YYYY-MM-DD hh:mm:ss "
        return lines;
    }
    bool Has(const std::string& line) {
        auto lines = Lines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    StringSink errors;
};

TEST_F(OperationLogTest, EveryFileDecisionIsNamedWithItsReason) {
    const int code = Run({"/silent", "/LOG=C:\\LOGS\\setup.log"});
    EXPECT_EQ(code, harbex::kExitSuccessRebootRequired);
    const std::string folder = kFolder;
    EXPECT_TRUE(Has("file kept: " + folder + "\\newer.txt (the existing file is not older by date)"));
    const auto lines = Lines();
    const auto busy = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) {
        return l.rfind("file scheduled at restart: " + folder + "\\busy.txt (in use; the new copy waits as ", 0) == 0;
    });
    EXPECT_NE(busy, lines.end());
    EXPECT_TRUE(Has("file installed: " + folder + "\\fresh.txt"));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), std::string("Harbex Setup ") + HARBEX_VERSION);
    EXPECT_EQ(lines.back(), "exit code " + std::to_string(harbex::kExitSuccessRebootRequired));
    // The uninstall entry is a registry write like any other.
    EXPECT_NE(std::find_if(
                  lines.begin(), lines.end(),
                  [](const std::string& l) { return l.rfind("registry value written: HKEY_LOCAL_MACHINE\\", 0) == 0; }),
              lines.end());
    // The run itself is the one it would be without the log.
    EXPECT_TRUE(errors.str().empty());
    EXPECT_TRUE(fake.Dialog().shown.empty());
}

TEST_F(OperationLogTest, BoxesAndTheirAnswersAreLogged) {
    spec.damage.corruptStoredFile = 2;
    spec.texts[66] = "An error occurred while installing %s:";
    spec.texts[67] = "Continue?";
    spec.texts[72] = "The file %s is damaged.";
    fake.Dialog().Answer(platform::MsgAnswer::No);
    EXPECT_EQ(Run({"/silent", "/log=C:\\LOGS\\setup.log", "/nocheck"}), kExitInstallFailure);
    const auto lines = Lines();
    auto box = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
        return l.rfind("message: An error occurred while installing", 0) == 0;
    });
    ASSERT_NE(box, lines.end());
    ASSERT_NE(box + 1, lines.end());
    EXPECT_EQ(*(box + 1), "answer: No");
}

// Obsolete files are what an update removes; the keys said created are
// those that were not there.
TEST_F(OperationLogTest, AnUpdateSaysWhatItRemovedAndOnlyTheKeysItMade) {
    fake.Reg().CreateKey(platform::RegRoot::LocalMachine, "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall");
    ASSERT_EQ(Run({"/silent", "/log=C:\\LOGS\\setup.log"}), kExitSuccessRebootRequired);
    const std::string uninstallKey = "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
    EXPECT_TRUE(Has("registry key created: " + uninstallKey + "\\Tidy"));
    EXPECT_TRUE(Has("registry key created: HKEY_LOCAL_MACHINE\\Software\\Ulverin"));
    EXPECT_TRUE(Has("registry key created: HKEY_LOCAL_MACHINE\\Software\\Ulverin\\Harbex"));
    // The system's own list was there before the run.
    EXPECT_FALSE(Has("registry key created: " + uninstallKey));

    // The next release lacks fresh.txt and removes what it no longer has.
    fake.Files().Release(std::string(kFolder) + "\\busy.txt");
    spec.storedFiles.erase(spec.storedFiles.begin() + 2);
    package::ContentFile newer, busy;
    newer.fileIndex = 0;
    busy.fileIndex = 1;
    spec.components[0].root = {};
    spec.components[0].root.AddFolder("%APPFOLDER%").SetContent(package::EncodeFolderContent({newer, busy}));
    spec.update.flags = 1;
    fake.Files().DeleteFile(kLogPath);
    ASSERT_EQ(Run({"/silent", "/log=C:\\LOGS\\setup.log"}), kExitSuccess);
    EXPECT_TRUE(Has("obsolete file deleted: " + std::string(kFolder) + "\\fresh.txt"));
    EXPECT_FALSE(fake.Files().FileExists(std::string(kFolder) + "\\fresh.txt"));
    EXPECT_TRUE(Has("registry value written: " + uninstallKey + "\\Tidy \"DisplayName\" = \"Ulverin Tidy 2.1\""));
    EXPECT_FALSE(Has("registry key created: " + uninstallKey + "\\Tidy"));
    // The installation index, opened by every run to see whether it may write there.
    EXPECT_FALSE(Has("registry key created: HKEY_LOCAL_MACHINE\\Software\\Ulverin"));
    EXPECT_FALSE(Has("registry key created: HKEY_LOCAL_MACHINE\\Software\\Ulverin\\Harbex"));
}

// Started by setup.exe, which removes the engine's copy itself, the engine
// neither asks for its file to go at the restart nor says so.
TEST_F(OperationLogTest, TheEnginesOwnFileGoesAtTheRestartOnlyWhenNothingElseRemovesIt) {
    for (const bool launched : {false, true}) {
        SCOPED_TRACE(launched ? "started by setup.exe" : "started alone");
        fake.Restart().CancelDeletions(fake.Restart().PendingDeletions());
        fake.Files().DeleteFile(kLogPath);
        std::vector<std::string> args{"/silent", "/log=C:\\LOGS\\setup.log"};
        if (launched) args.push_back("/launched");
        Run(args);
        // The command line is recorded whole.
        EXPECT_EQ(Lines().at(1).find(" /launched /log=") != std::string::npos, launched) << Lines().at(1);
        const std::string own = fake.Files().ShortPath(kProgramPath);
        EXPECT_EQ(Has("deleted at restart: " + own), !launched);
        const auto pending = fake.Restart().PendingDeletions();
        EXPECT_EQ(std::find(pending.begin(), pending.end(), own) != pending.end(), !launched);
    }
}

TEST_F(OperationLogTest, ALogThatCannotBeWrittenIsSaidOnceAndTheRunGoesOn) {
    const int code = Run({"/silent", "/noprompt", "/log=Q:\\nowhere\\setup.log"});
    EXPECT_EQ(code, harbex::kExitSuccessRebootRequired);
    EXPECT_EQ(errors.str(),
              "error: The operation log cannot be written to Q:\\nowhere\\setup.log; the setup goes on without it.\n");
    EXPECT_TRUE(fake.Files().FileExists(std::string(kFolder) + "\\fresh.txt"));
}

// The engine runs as administrator, the log's path is the caller's: the log
// never writes through a link, into another name of a file, or to a device.
TEST_F(OperationLogTest, ALogIsNeverWrittenThroughALinkAnotherNameOrADevice) {
    const std::string victim = "C:\\WINDOWS\\system.ini";
    struct Case {
        const char* what;
        std::string log;
        std::function<void(platform::fake::FakeFileSystem&)> plant;
    } cases[] = {
        {"a link at the log's name", "C:\\LOGS\\link.log",
         [](auto& files) {
             files.PutFile("C:\\LOGS\\link.log", "what the link leads to");
             files.MarkReparsePoint("C:\\LOGS\\link.log");
         }},
        {"a second name of another file", "C:\\LOGS\\hard.log",
         [&](auto& files) { files.AddHardLink(victim, "C:\\LOGS\\hard.log"); }},
        {"a folder on the way that is a link", "C:\\LOGS\\Linked\\setup.log",
         [](auto& files) {
             files.MakeFolders("C:\\LOGS\\Linked");
             files.MarkReparsePoint("C:\\LOGS\\Linked");
         }},
        {"a device", "COM1", [](auto&) {}},
        {"a device in a folder", "C:\\LOGS\\nul.txt", [](auto&) {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        errors.str("");
        fake.Files().PutFile(victim, "[boot]\r\n");
        c.plant(fake.Files());
        const auto before = fake.Files().Content(c.log);
        EXPECT_EQ(Run({"/silent", "/noprompt", "/log=" + c.log}), harbex::kExitSuccessRebootRequired);
        EXPECT_EQ(errors.str(),
                  "error: The operation log cannot be written to " + c.log + "; the setup goes on without it.\n");
        EXPECT_EQ(fake.Files().Content(victim), "[boot]\r\n");
        EXPECT_EQ(fake.Files().Content(c.log), before);
    }
}

// A log that is there is added to, never replaced.
TEST_F(OperationLogTest, ARegularLogIsAddedTo) {
    fake.Files().PutFile(kLogPath, "2026-01-01 00:00:00 the run before\r\n");
    EXPECT_EQ(Run({"/silent", "/noprompt", std::string("/log=") + kLogPath}), harbex::kExitSuccessRebootRequired);
    const auto lines = Lines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines.front(), "the run before");
    EXPECT_EQ(lines.back(), "exit code " + std::to_string(harbex::kExitSuccessRebootRequired));
    EXPECT_TRUE(errors.str().find("operation log") == std::string::npos) << errors.str();
}

// Each line starts with the local time, its fields zero-padded, and stays
// one line whatever breaks its text holds.
TEST_F(OperationLogTest, EachLineStartsWithTheLocalTime) {
    struct Case {
        CalendarDateTime now;
        const char* line;
    } cases[] = {
        {{{2027, 3, 7}, 9, 5, 2}, "2027-03-07 09:05:02 two  lines\r\n"},
        {{{987, 12, 31}, 23, 59, 59}, "0987-12-31 23:59:59 two  lines\r\n"},
        {{{2000, 1, 1}, 0, 0, 0}, "2000-01-01 00:00:00 two  lines\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        fake.Files().PutFile(kLogPath, "");
        fake.Sys().now = c.now;
        engine::OperationLog log(fake.Files(), fake.Sys());
        ASSERT_TRUE(log.Open(kLogPath));
        log.Line("two\r\nlines");
        log.Close();
        EXPECT_EQ(fake.Files().Content(kLogPath), c.line);
    }
}

}  // namespace
}  // namespace harbex::session::testing
