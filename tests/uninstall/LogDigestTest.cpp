// The log's recorded digest: a log changed since it was written removes
// nothing; the uninstaller's own rewrite of the log is recorded again.
#include "UninstallFixture.h"

#include "engine/LogDigest.h"
#include "tools/uninstall/UninstallProgram.h"

namespace harbex::uninstall::testing {
namespace {

// Checks that the uninstaller acts on a log only while it matches the digest recorded in the
// registry. The fixture installs a log and records the digest of its text; tests then alter the
// log, leave it alone, or make a run fail halfway. A refused run must leave everything in place,
// and a finished one must take the record with it.
const std::string kFile = "C:\\Program Files\\Tool\\Tool.exe";
// Not part of the installed log; it plays the user's own file.
const std::string kLetter = "C:\\Users\\Me\\Letter.doc";

class LogDigestTest : public UninstallTest {
protected:
    LogSpec Spec() {
        LogSpec spec;
        spec.files = {kFile};
        spec.registry = ListingLines();
        return spec;
    }
    // Installed as the setup run leaves it: with the log's digest.
    void InstallRecorded(const LogSpec& spec) {
        Install(spec);
        Put(kFile);
        engine::RecordLogDigest(fake, platform::RegRoot::LocalMachine, "Tool",
                                engine::DigestOf(fake.Sys(), LogText(spec)));
    }
    bool Recorded() { return fake.Reg().ReadValue(RegRoot::LocalMachine, engine::kLogDigestsKey, "Tool").has_value(); }
    // The log as someone who may write the application folder extends it.
    void ExtendLog(LogSpec spec) {
        Put(kLetter);
        spec.files.push_back(kLetter);
        fake.Files().PutFile(kLogPath, LogText(spec));
    }
};

// The record belongs to the file the index names, not to one spelling of
// its path: every other way of naming the same log finds it.
TEST_F(LogDigestTest, AChangedLogIsRefusedHoweverItsPathIsSpelled) {
    InstallRecorded(Spec());
    const std::string shortLog = fake.Files().ShortPath(kLogPath);
    ASSERT_EQ(shortLog, "C:\\PROGRA~1\\Tool\\Harbex.log");
    for (const std::string& spelling :
         {shortLog, std::string("C:\\Program Files\\Tool\\..\\Tool\\Harbex.log"),
          std::string("C:\\Program Files\\.\\Tool\\Harbex.log"), std::string(kLogPath) + ".",
          std::string(kLogPath) + " ", std::string("\\\\?\\") + kLogPath,
          std::string("c:/program files//tool/HARBEX.LOG")}) {
        SCOPED_TRACE(spelling);
        errors.str("");
        InstallRecorded(Spec());
        ExtendLog(Spec());
        EXPECT_EQ(RunUninstallProgram(fake, nullptr, {spelling, "/silent", "/noprompt"}, errors), kExitBadConfiguration)
            << errors.str();
        EXPECT_TRUE(Exists(kLetter));
        EXPECT_TRUE(Exists(kFile));
    }
}

TEST_F(LogDigestTest, ALogTheIndexNamesIsCheckedAgainstEveryRecordItMayHave) {
    struct Case {
        const char* what;
        std::function<void(platform::fake::FakePlatform&)> record;
        int exit;
    } cases[] = {
        // A run cut short before its log was whole: the record that no log matches stands.
        {"a log still being written",
         [](auto& f) {
             f.Reg().WriteString(RegRoot::LocalMachine, engine::kLogDigestsKey, "Tool", engine::kLogBeingWritten);
         },
         kExitBadConfiguration},
        // The earlier release's record, by path: found by another spelling of the path too.
        {"a record by path",
         [](auto& f) {
             f.Reg().WriteString(RegRoot::LocalMachine, engine::kLogDigestsKey, "C:\\PROGRAM FILES\\TOOL\\HARBEX.LOG",
                                 std::string(64, '0'));
         },
         kExitBadConfiguration},
        // A release before digests recorded nothing: the log is taken as it is.
        {"no record", [](auto&) {}, kExitSuccess},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        errors.str("");
        fake.Reg().DeleteKey(RegRoot::LocalMachine, engine::kLogDigestsKey);
        Install(Spec());
        Put(kFile);
        ExtendLog(Spec());
        c.record(fake);
        EXPECT_EQ(
            RunUninstallProgram(fake, nullptr, {fake.Files().ShortPath(kLogPath), "/silent", "/noprompt"}, errors),
            c.exit)
            << errors.str();
        EXPECT_EQ(Exists(kLetter), c.exit != kExitSuccess);
    }
}

TEST_F(LogDigestTest, AChangedLogRemovesNothing) {
    struct Case {
        const char* what;
        std::function<void(LogSpec&)> change;
    } cases[] = {
        {"a user's file added", [](LogSpec& s) { s.files.push_back(kLetter); }},
        {"a registry key added", [](LogSpec& s) { s.registry.push_back("HKEY_CURRENT_USER\\Software\\Me\t*"); }},
        {"a line taken out", [](LogSpec& s) { s.registry.pop_back(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        errors.str("");
        LogSpec spec = Spec();
        InstallRecorded(spec);
        Put(kLetter);
        fake.Reg().WriteString(RegRoot::CurrentUser, "Software\\Me", "Name", "mine");
        c.change(spec);
        fake.Files().PutFile(kLogPath, LogText(spec));

        EXPECT_EQ(Run(), kExitBadConfiguration);
        EXPECT_NE(errors.str().find(std::string("\"") + kLogPath + "\" was changed"), std::string::npos)
            << errors.str();
        for (const auto& path : {kFile, kLetter, std::string(kLogPath)}) EXPECT_TRUE(Exists(path)) << path;
        EXPECT_TRUE(Text(RegRoot::CurrentUser, "Software\\Me", "Name"));
        EXPECT_TRUE(Listed());
        EXPECT_TRUE(Recorded());
        EXPECT_TRUE(Exists("C:\\Program Files\\Tool\\UnHarbex-report.txt"));
    }
}

TEST_F(LogDigestTest, AnUnchangedLogGoesWithItsRecordAndTheIndex) {
    InstallRecorded(Spec());
    EXPECT_EQ(Run(), kExitSuccess) << errors.str();
    EXPECT_FALSE(Exists(kFile));
    EXPECT_FALSE(Recorded());
    EXPECT_FALSE(fake.Reg().KeyExists(RegRoot::LocalMachine, "Software\\Ulverin\\Harbex"));
}

// The log that lists what is left is the uninstaller's own: the next run
// takes it.
TEST_F(LogDigestTest, TheLogOfWhatIsLeftIsRecordedAgain) {
    InstallRecorded(Spec());
    fake.Files().HoldOpen(kFile);
    fake.Restart().SetMoveAtRestartFails(true);
    fake.Sys().windowsDirectory = "";
    EXPECT_EQ(Run(), kExitInstallFailure);
    EXPECT_TRUE(Recorded());
    fake.Files().Release(kFile);
    fake.Restart().SetMoveAtRestartFails(false);
    EXPECT_EQ(Run(), kExitSuccess) << errors.str();
    EXPECT_FALSE(Exists(kFile));
    EXPECT_FALSE(Recorded());
}

}  // namespace
}  // namespace harbex::uninstall::testing
