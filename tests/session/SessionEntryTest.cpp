// The program entry with a package: which session the command line
// chooses, and how a package that cannot be read ends.
#include "common/ExitCodes.h"
#include "session/ProgramEntry.h"
#include "session/SessionFixture.h"

namespace harbex::session::testing {
namespace {

struct SilentCase {
    const char* name;
    std::vector<std::string> extra;  // arguments after the package
    bool silent;
};

class SilentArgumentTest : public SessionTest, public ::testing::WithParamInterface<SilentCase> {};

// Refused installing tells the sessions apart: the silent one says so in a
// box, the interactive one on the welcome screen.
TEST_P(SilentArgumentTest, OnlyTheSecondArgumentAsksForSilence) {
    fake.Reg().SetReadOnly(platform::RegRoot::LocalMachine, true);
    Save();
    std::vector<std::string> args{kPackagePath};
    for (const auto& a : GetParam().extra) args.push_back(a);
    EXPECT_EQ(ProgramEntry(fake, backend, args), kExitInstallPackageRejected);
    EXPECT_EQ(fake.Dialog().shown.size(), GetParam().silent ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SilentArgumentTest,
    ::testing::Values(SilentCase{"Lower", {"/silent"}, true}, SilentCase{"Upper", {"/SILENT"}, true},
                      SilentCase{"Mixed", {"/Silent"}, true}, SilentCase{"Dash", {"-silent"}, false},
                      SilentCase{"Third", {"/other", "/silent"}, false}, SilentCase{"None", {}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SessionTest, UnreadablePackageIsReportedAndLeavesNothingBehind) {
    fake.Files().PutFile(kPackagePath, std::string(400, 'x'));
    EXPECT_EQ(ProgramEntry(fake, backend, {kPackagePath}), kExitInstallFailure);
    EXPECT_EQ(backend.Errors().size(), 1u);
    EXPECT_TRUE(fake.Files().List("C:\\TEMP").empty());
    ASSERT_EQ(fake.Restart().Moves().size(), 1u);
}

// The welcome screen extracts the start-up files: one that cannot be read
// ends the session as an unreadable package, before any window appears.
TEST_F(SessionTest, AStartupFileThatCannotBeExtractedEndsTheSessionUnshown) {
    AddStartupFile(spec, 9, "readme.txt", "Read me.");
    spec.damage.corruptBlockAt = package::format::Section::StartupFiles;
    Create();
    session->RunInteractive();
    EXPECT_EQ(session->ExitCode(), kExitInstallFailure);
    EXPECT_EQ(backend.Errors().size(), 1u);
    EXPECT_FALSE(session->Window().Visible());
    EXPECT_EQ(backend.PaintCount(session->Window()), 0);
}

TEST_F(SessionTest, InteractiveSessionShowsTheWindowAndEndsWhenItCloses) {
    Save();
    backend.OnIdle = [&] {
        // The user leaves from the welcome screen.
        auto* form = app.MainForm();
        if (form && !form->Closed()) backend.Click(*form->FindControl("BtnExit"));
        return backend.PendingPosts() > 0;
    };
    EXPECT_EQ(ProgramEntry(fake, backend, {kPackagePath}), kExitInstallUserExit);
    EXPECT_TRUE(fake.Files().List("C:\\TEMP").empty());
}

}  // namespace
}  // namespace harbex::session::testing
