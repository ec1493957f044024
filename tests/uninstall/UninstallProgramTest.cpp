// The program: its command line, the question, the window, the exit codes.
#include "UninstallFixture.h"

#include <functional>

#include "tools/uninstall/CommandLine.h"
#include "tools/uninstall/UninstallProgram.h"
#include "tools/uninstall/UninstallWindow.h"
#include "ui/Application.h"
#include "ui/headless/HeadlessBackend.h"

namespace harbex::uninstall::testing {
namespace {

using platform::MsgAnswer;

// Lies directly in kAppFolder and is the one file that SetUp lists in the log and puts on the
// disk.
const std::string kFile = "C:\\Program Files\\Tool\\Tool.exe";

// A valid line names exactly one log and may add each switch once, in either order and in any
// letter case. A missing log, a second log or a repeated switch makes the whole line invalid.
TEST(UninstallCommandLine, Forms) {
    struct Case {
        std::vector<std::string> args;
        // In the rows that are not valid the last two are never compared.
        bool valid, silent, noPrompt;
    } cases[] = {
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
        // An invalid line gives no options, so there is nothing to look into below.
        if (!options) continue;
        EXPECT_EQ(options->Silent, c.silent);
        EXPECT_EQ(options->NoPrompt, c.noPrompt);
    }
}

class ProgramTest : public UninstallTest {
protected:
    // The log lists its own registry entries through ListingLines, so a complete removal also
    // takes the product off the list of programs, which Listed() checks.
    void SetUp() override {
        LogSpec spec;
        spec.files = {kFile};
        spec.registry = ListingLines();
        Install(spec);
        Put(kFile);
    }
    // Runs the program with the headless window at hand; the log path comes first and the switches
    // follow. Tests that need a run without a window call RunUninstallProgram with a null backend
    // themselves.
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
    for (const auto& options :
         {std::vector<std::string>{"/silent", "/noprompt"}, std::vector<std::string>{"/noprompt"}}) {
        SCOPED_TRACE(options.size());
        errors.str("");
        // Reset for each form, so that the count below belongs to this run alone.
        fake.Sys().lockAttempts = 0;
        EXPECT_EQ(RunWindow(options), kExitInstallAlreadyRunning);
        EXPECT_TRUE(fake.Dialog().shown.empty());
        // One attempt shows that Retry is never taken as the answer when nobody is there to give
        // one; doing so could loop for as long as the other session runs.
        EXPECT_EQ(fake.Sys().lockAttempts, 1);
        EXPECT_EQ(errors.str(),
                  "warning: Another installation or removal is in progress on this computer. Choose Retry when it "
                  "has finished, or Cancel to end this one. [answered Cancel]\n");
        // The folder belongs to a product that stays installed, so nothing may be added to it.
        EXPECT_FALSE(Exists("C:\\Program Files\\Tool\\UnHarbex-report.txt"));
    }

    // Without switches the user is asked. The answer has to be set before the run, as the box is
    // shown inside it.
    fake.Dialog().Answer(MsgAnswer::Cancel);
    EXPECT_EQ(RunWindow(), kExitInstallAlreadyRunning);
    ASSERT_EQ(fake.Dialog().shown.size(), 1u);
    EXPECT_EQ(fake.Dialog().shown[0].buttons, platform::MsgButtons::RetryCancel);
    EXPECT_TRUE(Exists(kFile));
    EXPECT_TRUE(Exists(kLogPath));
}

// No is the user's own decision, so the exit code is kExitInstallUserExit and not a failure.
TEST_F(ProgramTest, DecliningTheQuestionRemovesNothing) {
    fake.Dialog().Answer(MsgAnswer::No);
    EXPECT_EQ(RunWindow(), kExitInstallUserExit);
    ASSERT_EQ(fake.Dialog().shown.size(), 1u);
    const auto& box = fake.Dialog().shown[0];
    EXPECT_EQ(box.caption, "Pub Tool 1.0");
    // Made of two header lines with an empty line between: "Remove %s from this computer", with %s
    // replaced by the full title, and "Remove it?".
    EXPECT_EQ(box.text, "Remove Pub Tool 1.0 from this computer\r\n\r\nRemove it?");
    EXPECT_TRUE(Exists(kFile));
    EXPECT_TRUE(Listed());
}

// Yes to the question is the only answer needed; the window takes its title from the log's header.
TEST_F(ProgramTest, WindowShowsProgressAndTheDoneLine) {
    fake.Dialog().Answer(MsgAnswer::Yes);
    EXPECT_EQ(RunWindow(), kExitSuccess) << errors.str();
    EXPECT_FALSE(Exists(kFile));
    EXPECT_FALSE(Listed());
    EXPECT_EQ(backend.Title(), "Pub Tool 1.0");
    EXPECT_TRUE(backend.Errors().empty());
}

// What is left, one item per line. In a box, which wraps a long path onto
// the next line, each item is marked; the stream and the report stay plain.
TEST_F(ProgramTest, WhatIsLeftIsListedOneItemPerLine) {
    const std::string second =
        std::string(kAppFolder) + "\\A rather long name that a message box wraps onto two lines.dat";
    // Writes a new log naming both files. The first is already on the disk from SetUp, so only the
    // second has to be put there.
    Install(Sections({kFile, second}, ListingLines()));
    Put(second);
    // A file held open would normally wait for the next restart and the run would end with
    // kExitSuccessRebootRequired. With that way failing, the file counts as left over and the run
    // fails.
    fake.Restart().SetMoveAtRestartFails(true);
    fake.Sys().windowsDirectory = "";
    const std::string report = std::string(kAppFolder) + "\\UnHarbex-report.txt";
    // With "/silent" alone the list goes to a box; with "/noprompt" added it goes to the error
    // stream and the report.
    for (const auto& form : {std::vector<std::string>{"/silent"}, std::vector<std::string>{"/silent", "/noprompt"}}) {
        SCOPED_TRACE(form.size());
        // Held during the run only. Both files are still there afterwards, so the second form
        // meets the same two leftovers.
        fake.Files().HoldOpen(kFile);
        fake.Files().HoldOpen(second);
        EXPECT_EQ(Run(form), kExitInstallFailure);
        fake.Files().Release(kFile);
        fake.Files().Release(second);
    }
    // One box after two runs: the form with "/noprompt" showed none.
    ASSERT_EQ(fake.Dialog().shown.size(), 1u);
    EXPECT_EQ(fake.Dialog().shown[0].text, "Left over:\r\n- " + kFile + "\r\n- " + second);
    EXPECT_EQ(fake.Dialog().shown[0].icon, platform::MsgIcon::Warning);
    // The stream was not cleared between the runs, so this exact text also proves that the run
    // with the box wrote nothing to it.
    EXPECT_EQ(errors.str(), "Left over:\r\n" + kFile + "\r\n" + second + "\n");
    EXPECT_EQ(fake.Files().Content(report), "Left over:\r\n" + kFile + "\r\n" + second + "\r\n");
}

// Without "/silent", too, the removal goes ahead unasked: no answer is prepared, and the file is
// gone at the end.
TEST_F(ProgramTest, NoPromptNeverShowsABox) {
    EXPECT_EQ(Run({"/noprompt"}), kExitSuccess) << errors.str();
    EXPECT_TRUE(fake.Dialog().shown.empty());
    EXPECT_FALSE(Exists(kFile));
}

// Every box carries the product's title, also those shown before the log is
// read or when it cannot be: then the title the list of programs shows.
struct CaptionCase {
    const char* what;
    // Runs after SetUp, so it starts from an installed product and only has to change what its
    // case needs.
    std::function<void(platform::fake::FakePlatform&)> arrange;
    std::vector<std::string> args;
    int exit;
    const char* caption;
};

// GoogleTest finds this function by its argument's type and prints the case's name in place of the
// raw bytes of the struct.
void PrintTo(const CaptionCase& c, std::ostream* os) { *os << c.what; }

// WithParamInterface adds the parameter to a fixture that already has a base class derived from
// ::testing::Test.
class CaptionTest : public ProgramTest, public ::testing::WithParamInterface<CaptionCase> {};

TEST_P(CaptionTest, EveryBoxIsCaptionedWithTheProductsTitle) {
    const auto& c = GetParam();
    c.arrange(fake);
    EXPECT_EQ(RunUninstallProgram(fake, &backend, c.args, errors), c.exit) << errors.str();
    // Without this check a run that showed no box would pass, as the loop below would have nothing
    // to compare.
    ASSERT_FALSE(fake.Dialog().shown.empty());
    for (const auto& box : fake.Dialog().shown) EXPECT_EQ(box.caption, c.caption) << box.text;
    // Only LeftOverSilent holds the file, but the call is made for every case.
    fake.Files().Release(kFile);
}

// In LogMissing and LogDamaged the title cannot come from the log, so it is the DisplayName that
// Install wrote. The last two cases name no known product and carry the general caption. The
// function at the end turns each case's name into part of the test's name, so names must be unique
// and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Boxes, CaptionTest,
    ::testing::Values(
        CaptionCase{"LogMissing",
                    [](auto& f) { f.Files().DeleteFile(kLogPath); },
                    {kLogPath},
                    kExitInstallFailure,
                    "Pub Tool 1.0"},
        CaptionCase{"LogDamaged",
                    [](auto& f) { f.Files().PutFile(kLogPath, "; Harbex Installation Log\r\n1\r\n"); },
                    {kLogPath},
                    kExitInstallFailure,
                    "Pub Tool 1.0"},
        CaptionCase{"AnotherSession",
                    [](auto& f) {
                        // The lock stops the run, and Cancel ends it at the first box instead of
                        // trying again.
                        f.Sys().lockHeldElsewhere = true;
                        f.Dialog().Answer(MsgAnswer::Cancel);
                    },
                    {kLogPath},
                    kExitInstallAlreadyRunning,
                    "Pub Tool 1.0"},
        CaptionCase{"LeftOverSilent",
                    [](auto& f) {
                        // The held file can neither be deleted now nor left for the restart, which
                        // gives the box with the list of leftovers even under "/silent".
                        f.Files().HoldOpen(kFile);
                        f.Restart().SetMoveAtRestartFails(true);
                        f.Sys().windowsDirectory = "";
                    },
                    {kLogPath, "/silent"},
                    kExitInstallFailure,
                    "Pub Tool 1.0"},
        // No index names this log, or there is none: nothing tells whose it is.
        CaptionCase{
            "LogOfNoProduct", [](auto&) {}, {"C:\\Elsewhere\\Harbex.log"}, kExitInstallFailure, "Ulverin Harbex"},
        CaptionCase{"NoLogNamed", [](auto&) {}, {"/silent"}, kExitInstallFailure, "Ulverin Harbex"}),
    [](const auto& info) { return std::string(info.param.what); });

// A product of every user needs administrator rights: the uninstaller
// starts itself again with them, once, and only where someone can answer;
// one user's product is removed with that user's own.
TEST_F(ProgramTest, AProductOfEveryUserIsRemovedWithAdministratorRights) {
    // The log's registry lines lie under HKEY_LOCAL_MACHINE, which makes this a product of every
    // user. Without elevation the program may not remove it itself.
    fake.Sys().elevated = false;
    fake.Sys().moduleFileName = "C:\\WINDOWS\\UnHarbex.exe";
    Put("C:\\WINDOWS\\UnHarbex.exe");
    // Stands in for the elevated run and returns its exit code. 3010 is the Windows code for
    // success with a restart needed, and the next line expects it to be passed on unchanged.
    fake.Sys().onRun = [](const platform::fake::FakeSystem::Run&) { return 3010u; };
    EXPECT_EQ(RunWindow(), kExitSuccessRebootRequired);
    ASSERT_EQ(fake.Sys().elevatedRuns.size(), 1u);
    EXPECT_EQ(fake.Sys().elevatedRuns[0].program, "C:\\WINDOWS\\UnHarbex.exe");
    // The log path is quoted because it contains spaces; otherwise the new run would see several
    // arguments.
    EXPECT_EQ(fake.Sys().elevatedRuns[0].parameters, std::string("\"") + kLogPath + "\"");
    // The elevated run needs the same lock, so the first process may not keep it.
    EXPECT_FALSE(fake.Sys().LockHeldByUs());
    EXPECT_TRUE(fake.Dialog().shown.empty());  // the elevated run asks the question
    // The fake run removes nothing, so the file being there shows that the first process did not
    // touch it either.
    EXPECT_TRUE(Exists(kFile));

    // Refusing the elevation counts as the user's own exit, just like No to the question.
    fake.Sys().elevationAnswer = platform::ElevatedRun::Outcome::Cancelled;
    EXPECT_EQ(RunWindow(), kExitInstallUserExit);

    // Either switch alone is enough to forbid the elevation: the run is rejected at once and no
    // elevated process is started.
    for (const auto& options : {std::vector<std::string>{"/silent"}, std::vector<std::string>{"/noprompt"}}) {
        // Drops the runs recorded above, so that the list is empty unless this run adds to it.
        fake.Sys().elevatedRuns.clear();
        EXPECT_EQ(RunWindow(options), kExitInstallPackageRejected) << options[0];
        EXPECT_TRUE(fake.Sys().elevatedRuns.empty()) << options[0];
    }
    EXPECT_TRUE(Exists(kFile));
    EXPECT_TRUE(Listed());
}

TEST_F(ProgramTest, AProductOfOneUserIsRemovedWithTheUsersOwnRights) {
    LogSpec spec;
    spec.files = {kFile};
    // "HKEY_LOCAL_MACHINE" has 18 characters, so the rest starts at the backslash:
    // "HKEY_LOCAL_MACHINE\Software\Ulverin\Harbex" becomes
    // "HKEY_CURRENT_USER\Software\Ulverin\Harbex", and the tab and value name stay as they are.
    for (std::string line : ListingLines()) spec.registry.push_back("HKEY_CURRENT_USER" + line.substr(18));
    // Install still writes the listing itself under LocalMachine; what differs from the test
    // before is the root named in the log's lines.
    Install(spec);
    fake.Sys().elevated = false;
    fake.Dialog().Answer(MsgAnswer::Yes);
    // The same switch without elevation was rejected for a product of every user; here the removal
    // succeeds.
    EXPECT_EQ(RunWindow({"/silent"}), kExitSuccess) << errors.str();
    EXPECT_TRUE(fake.Sys().elevatedRuns.empty());
    EXPECT_FALSE(Exists(kFile));
}

TEST_F(ProgramTest, BadCommandLineSaysHowToCallIt) {
    // "/noprompt" holds even though the command line is refused for want of a log: the usage goes
    // to the stream and no box appears. With "/silent" in its place there is a box, as the
    // NoLogNamed case shows.
    EXPECT_EQ(RunUninstallProgram(fake, nullptr, {"/noprompt"}, errors), kExitInstallFailure);
    EXPECT_NE(errors.str().find("Usage"), std::string::npos);
    EXPECT_TRUE(fake.Dialog().shown.empty());
}

// Without the window kit the restart is offered in a Yes/No box; unattended
// runs never restart the computer, whatever their way of showing.
TEST_F(ProgramTest, RestartOfferWithoutTheWindow) {
    struct Case {
        std::vector<std::string> args;
        bool window;
        MsgAnswer answer;
        // Counts the question before the removal and the restart offer after it, so it is two or
        // none.
        std::size_t boxes;
        int restarts;
    } cases[] = {
        {{kLogPath}, false, MsgAnswer::Yes, 2, 1},
        {{kLogPath}, false, MsgAnswer::No, 2, 0},
        {{kLogPath, "/silent"}, false, MsgAnswer::Yes, 0, 0},
        {{kLogPath, "/noprompt"}, false, MsgAnswer::Yes, 0, 0},
        {{kLogPath, "/noprompt"}, true, MsgAnswer::Yes, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.back() + (c.window ? " window" : ""));
        // The run of the case before has removed the product, so the log, the listing and the file
        // are put back.
        Install(Sections({kFile}, ListingLines()));
        Put(kFile);
        // Keeps the file from being deleted at once, so it waits for the restart and every case
        // ends with kExitSuccessRebootRequired.
        fake.Files().HoldOpen(kFile);
        fake.Dialog().shown.clear();
        fake.Sys().restarts = 0;
        // Answers by the text of the box: the restart offer gets the case's answer, while the
        // question before it gets Yes, as the removal would not start otherwise.
        fake.Dialog().onShow = [&c](const platform::MessageBoxSpec& box) {
            return box.text.find("restart your computer") != std::string::npos ? c.answer : MsgAnswer::Yes;
        };
        EXPECT_EQ(RunUninstallProgram(fake, c.window ? &backend : nullptr, c.args, errors), kExitSuccessRebootRequired)
            << errors.str();
        // Asserted before the second box is looked at by index.
        ASSERT_EQ(fake.Dialog().shown.size(), c.boxes);
        if (c.boxes == 2) {
            EXPECT_EQ(fake.Dialog().shown[1].text,
                      "Removed. Restart to finish.\r\n\r\nDo you want to restart your computer now?");
            EXPECT_EQ(fake.Dialog().shown[1].caption, "Pub Tool 1.0");
            EXPECT_EQ(fake.Dialog().shown[1].buttons, platform::MsgButtons::YesNo);
        }
        // Only Yes given in the box restarts the computer. The unattended cases also carry Yes,
        // which must have no effect because no box is shown.
        EXPECT_EQ(fake.Sys().restarts, c.restarts);
        fake.Files().Release(kFile);
    }
}

// Files left for the next restart: the end offers the restart, as the setup
// program's restart page does, instead of a plain OK.
class RestartOfferTest : public ::testing::Test {
protected:
    // The form was built before these texts were set, so this works only because the form refers
    // to the texts instead of copying them when constructed.
    void SetUp() override {
        texts.Done = "Removed.";
        texts.Restart = "Restart to finish.";
        form.Show();
    }
    // Members are built in this order and destroyed in reverse. The form comes last because it
    // refers to the application, the platform and the texts above it.
    platform::fake::FakePlatform fake;
    ui::headless::HeadlessBackend backend;
    ui::TApplication app{backend};
    UninstallTexts texts;
    TFormUninstall form{app, fake, texts, "Pub Tool 1.0"};
};

TEST_F(RestartOfferTest, RestartNowOrLater) {
    struct Case {
        const char* button;
        int restarts;
    } cases[] = {{"BtnRestartNow", 1}, {"BtnRestartLater", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        fake.Sys().restarts = 0;
        // The first value says that files wait for the restart, the second lists what is left
        // over; here nothing is.
        form.ShowOutcome({true, {}});
        EXPECT_EQ(form.LabelStatus.Caption(), "Removed. Restart to finish.");
        EXPECT_FALSE(form.BtnOk.Visible());
        ASSERT_TRUE(form.BtnRestartNow.Visible());
        ASSERT_TRUE(form.BtnRestartLater.Visible());
        EXPECT_EQ(backend.FocusedControl(form), &form.BtnRestartNow);
        EXPECT_TRUE(form.BtnRestartNow.Default());
        EXPECT_TRUE(form.BtnRestartLater.Cancel());
        ASSERT_TRUE(backend.Click(*form.FindControl(c.button)));
        // The click may leave work in the queue, so that is run before the restart count and the
        // closed state are looked at.
        backend.RunPosted(app);
        EXPECT_EQ(fake.Sys().restarts, c.restarts);
        EXPECT_TRUE(form.Closed());
        // The click closed the form, and the next case needs it open again.
        form.Show();
    }
}

// The system refusing the restart still ends the program: the files go at
// the next restart all the same.
TEST_F(RestartOfferTest, RefusedRestartStillEnds) {
    fake.Sys().restartSucceeds = false;
    form.ShowOutcome({true, {}});
    ASSERT_TRUE(backend.Click(form.BtnRestartNow));
    backend.RunPosted(app);
    // The fake counts the attempt even when it refuses it, so one means that the program asked
    // once and did not try again.
    EXPECT_EQ(fake.Sys().restarts, 1);
    EXPECT_TRUE(form.Closed());
}

// Covers the two outcomes that end in a plain OK: nothing waiting for a restart, and something
// left over, which outranks the waiting files.
TEST_F(RestartOfferTest, WithoutRestartOnlyOk) {
    form.ShowOutcome({false, {}});
    EXPECT_EQ(form.LabelStatus.Caption(), "Removed.");
    EXPECT_TRUE(form.BtnOk.Visible());
    EXPECT_FALSE(form.BtnRestartNow.Visible());
    EXPECT_FALSE(form.BtnRestartLater.Visible());
    // Something left: the list, and no restart offer even with files waiting.
    form.ShowOutcome({true, {kFile}});
    EXPECT_TRUE(form.BtnOk.Visible());
    EXPECT_FALSE(form.BtnRestartNow.Visible());
    EXPECT_EQ(form.MemoLeft.Lines(), std::vector<std::string>{kFile});
}

}  // namespace
}  // namespace harbex::uninstall::testing
