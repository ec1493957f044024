// The log's recorded digest: a log changed since it was written removes
// nothing; the uninstaller's own rewrite of the log is recorded again.
#include "UninstallFixture.h"

#include "engine/LogDigest.h"
#include "tools/uninstall/UninstallProgram.h"

namespace harbex::uninstall::testing {
namespace {

const std::string kFile = "C:\\Program Files\\Tool\\Tool.exe";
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
        engine::RecordLogDigest(fake.Reg(), kLogPath, engine::DigestOf(fake.Sys(), LogText(spec)));
    }
    bool Recorded() {
        return fake.Reg().ReadValue(RegRoot::LocalMachine, engine::kLogDigestsKey,
                                    engine::LogDigestValueName(kLogPath)).has_value();
    }
};

TEST_F(LogDigestTest, AChangedLogRemovesNothing) {
    struct Case { const char* what; std::function<void(LogSpec&)> change; } cases[] = {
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
