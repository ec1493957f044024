// The program: its command line, the question, the window, the exit codes.
#include "UninstallFixture.h"

#include "tools/uninstall/CommandLine.h"
#include "tools/uninstall/UninstallProgram.h"
#include "tools/uninstall/UninstallWindow.h"
#include "ui/headless/HeadlessBackend.h"

namespace harbex::uninstall::testing {
namespace {

using platform::MsgAnswer;

const std::string kFile = "C:\\Program Files\\Tool\\Tool.exe";

TEST(UninstallCommandLine, Forms) {
    struct Case { std::vector<std::string> args; bool valid, silent, noPrompt; } cases[] = {
        {{"C:\\A\\Harbex.log"}, true, false, false},
        {{"C:\\A\\Harbex.log", "/SILENT"}, true, true, false},
        {{"C:\\A\\Harbex.log", "/noprompt", "/silent"}, true, true, true},
        {{"C:\\A\\Harbex.log", "/noprompt"}, true, false, true},
        {{}, false, false, false},
        {{"/silent"}, false, false, false},
        {{"C:\\A\\Harbex.log", "/silent", "/silent"}, false, false, false},
        {{"C:\\A\\Harbex.log", "C:\\B\\Harbex.log"}, false, false, false},
    };
    for (const auto& c : cases) {
        auto options = ParseCommandLine(c.args);
        ASSERT_EQ(options.has_value(), c.valid) << c.args.size();
        if (!options) continue;
        EXPECT_EQ(options->Silent, c.silent);
        EXPECT_EQ(options->NoPrompt, c.noPrompt);
    }
}

class ProgramTest : public UninstallTest {
protected:
    void SetUp() override {
        LogSpec spec;
        spec.files = {kFile};
        spec.registry = ListingLines();
        Install(spec);
        Put(kFile);
    }
    int RunWindow(std::vector<std::string> extra = {}) {
        std::vector<std::string> args = {kLogPath};
        args.insert(args.end(), extra.begin(), extra.end());
        return RunUninstallProgram(fake, &backend, args, errors);
    }
    ui::headless::HeadlessBackend backend;
};

// While another setup or removal runs, nothing is removed: silently (and
// without a report beside the log) or after the user's Cancel.
TEST_F(ProgramTest, AnotherSessionRunningRemovesNothing) {
    fake.Sys().lockHeldElsewhere = true;
    // Unattended, with or without the window: at once, without a box, with
    // the line the setup program writes for the same answer.
    for (const auto& options : {std::vector<std::string>{"/silent", "/noprompt"}, std::vector<std::string>{"/noprompt"}}) {
        SCOPED_TRACE(options.size());
        errors.str("");
        fake.Sys().lockAttempts = 0;
        EXPECT_EQ(RunWindow(options), kExitInstallAlreadyRunning);
        EXPECT_TRUE(fake.Dialog().shown.empty());
        EXPECT_EQ(fake.Sys().lockAttempts, 1);
        EXPECT_EQ(errors.str(),
                  "warning: Another installation or removal is in progress on this computer. Choose Retry when it "
                  "has finished, or Cancel to end this one. [answered Cancel]\n");
        EXPECT_FALSE(Exists("C:\\Program Files\\Tool\\UnHarbex-report.txt"));
    }

    fake.Dialog().Answer(MsgAnswer::Cancel);
    EXPECT_EQ(RunWindow(), kExitInstallAlreadyRunning);
    ASSERT_EQ(fake.Dialog().shown.size(), 1u);
    EXPECT_EQ(fake.Dialog().shown[0].buttons, platform::MsgButtons::RetryCancel);
    EXPECT_TRUE(Exists(kFile));
    EXPECT_TRUE(Exists(kLogPath));
}

TEST_F(ProgramTest, DecliningTheQuestionRemovesNothing) {
    fake.Dialog().Answer(MsgAnswer::No);
    EXPECT_EQ(RunWindow(), kExitInstallUserExit);
    ASSERT_EQ(fake.Dialog().shown.size(), 1u);
    const auto& box = fake.Dialog().shown[0];
    EXPECT_EQ(box.caption, "Pub Tool 1.0");
    EXPECT_EQ(box.text, "Remove Pub Tool 1.0 from this computer\r\n\r\nRemove it?");
    EXPECT_TRUE(Exists(kFile));
    EXPECT_TRUE(Listed());
}

TEST_F(ProgramTest, WindowShowsProgressAndTheDoneLine) {
    fake.Dialog().Answer(MsgAnswer::Yes);
    EXPECT_EQ(RunWindow(), kExitSuccess) << errors.str();
    EXPECT_FALSE(Exists(kFile));
    EXPECT_FALSE(Listed());
    EXPECT_EQ(backend.Title(), "Pub Tool 1.0");
    EXPECT_TRUE(backend.Errors().empty());
}

TEST_F(ProgramTest, SilentFailureIsShownInABox) {
    fake.Files().HoldOpen(kFile);
    fake.Restart().SetMoveAtRestartFails(true);
    fake.Sys().windowsDirectory = "";
    EXPECT_EQ(Run({"/silent"}), kExitInstallFailure);
    ASSERT_EQ(fake.Dialog().shown.size(), 1u);
    EXPECT_EQ(fake.Dialog().shown[0].text, "Left over:\r\n" + kFile);
    fake.Files().Release(kFile);
}

TEST_F(ProgramTest, NoPromptNeverShowsABox) {
    EXPECT_EQ(Run({"/noprompt"}), kExitSuccess) << errors.str();
    EXPECT_TRUE(fake.Dialog().shown.empty());
    EXPECT_FALSE(Exists(kFile));
}

TEST_F(ProgramTest, BadCommandLineSaysHowToCallIt) {
    EXPECT_EQ(RunUninstallProgram(fake, nullptr, {"/noprompt"}, errors), kExitInstallFailure);
    EXPECT_NE(errors.str().find("Usage"), std::string::npos);
    EXPECT_TRUE(fake.Dialog().shown.empty());
}

}  // namespace
}  // namespace harbex::uninstall::testing
