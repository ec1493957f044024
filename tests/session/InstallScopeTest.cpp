// Whom the session installs for: the package's scope, /user and /machine
// for a package that lets choose, the welcome screen's choice, and the
// engine run on its own asking for administrator rights only for the
// machine.
#include "common/ExitCodes.h"
#include "common/ProductKey.h"
#include "session/CommandLineChoices.h"
#include "session/InstallAllowed.h"
#include "session/ProgramEntry.h"
#include "session/SessionFixture.h"

namespace harbex::session::testing {
namespace {

using platform::RegRoot;

class InstallScopeTest : public SessionTest {
protected:
    InstallScopeTest() {
        // A folder of the user's own, which an installation for the
        // machine may use as well.
        spec.info[11] = "%LOCALAPPDATA%\\Tidy";
        fake.Files().MakeFolders("C:\\Users\\Ada\\AppData\\Local");
        fake.Reg().WriteString(RegRoot::CurrentUser, "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders",
                               "Local AppData", "C:\\Users\\Ada\\AppData\\Local");
    }
    void Scope(const char* scope) { spec.info[package::format::kInstallScope - 1] = scope; }
    int Entry(std::vector<std::string> args) {
        args.insert(args.begin(), kPackagePath);
        return ProgramEntry(fake, backend, args);
    }
    // Where the session checked that it may register: the root it installs for.
    bool CheckedUnder(RegRoot root) { return fake.Reg().ReadString(root, kProductKey, kSetupValue, 261).has_value(); }
};

TEST_F(InstallScopeTest, ASilentRunInstallsForTheScopeTheCommandLineChooses) {
    const struct {
        const char* scope;
        std::vector<std::string> args;
        RegRoot root;
    } cases[] = {
        {"choice", {"/silent"}, RegRoot::LocalMachine},  // the default of a "choice" package
        {"choice", {"/silent", "/user"}, RegRoot::CurrentUser},
        {"choice", {"/silent", "/USER", "/noprompt"}, RegRoot::CurrentUser},
        {"choice", {"/silent", "/machine"}, RegRoot::LocalMachine},
        {"user", {"/silent", "/user"}, RegRoot::CurrentUser},
        {"", {"/silent", "/machine"}, RegRoot::LocalMachine},
    };
    for (const auto& c : cases) {
        for (RegRoot root : {RegRoot::LocalMachine, RegRoot::CurrentUser}) fake.Reg().DeleteValue(root, kProductKey, kSetupValue);
        Scope(c.scope);
        Save();
        const std::string label = std::string(c.scope) + " " + c.args.back();
        EXPECT_EQ(Entry(c.args), kExitSuccess) << label;
        const RegRoot other = c.root == RegRoot::CurrentUser ? RegRoot::LocalMachine : RegRoot::CurrentUser;
        EXPECT_TRUE(CheckedUnder(c.root)) << label;
        EXPECT_FALSE(CheckedUnder(other)) << label;
        EXPECT_TRUE(fake.Sys().elevatedRuns.empty()) << label;
    }
}

// The programs folder of the machine that a "choice" package names is the
// user's own when it installs for one user.
TEST_F(InstallScopeTest, OneUsersInstallationOfAChoicePackageGoesToTheUsersProgramsFolder) {
    Scope("choice");
    spec.info[11] = "%PROGRAMFILES%\\Ulverin\\Tidy";
    Save();
    ASSERT_EQ(Entry({"/silent", "/user"}), kExitSuccess);
    EXPECT_TRUE(fake.Files().FileExists("C:\\Users\\Ada\\AppData\\Local\\Programs\\Ulverin\\Tidy\\Harbex.log"));
    ASSERT_EQ(Entry({"/silent", "/machine"}), kExitSuccess);
    EXPECT_TRUE(fake.Files().FileExists("C:\\Program Files\\Ulverin\\Tidy\\Harbex.log"));

    EXPECT_EQ(UserProgramsPath("%ProgramFiles64%\\Tidy"), "%LOCALAPPDATA%\\Programs\\Tidy");
    EXPECT_EQ(UserProgramsPath("%COMMONFILES%\\Tidy"), "%COMMONFILES%\\Tidy");
    EXPECT_EQ(UserProgramsPath("%PROGRAMFILES%\\"), "%PROGRAMFILES%\\");
}

TEST_F(InstallScopeTest, AScopeOptionThePackageDoesNotOfferEndsBeforeAnythingIsWritten) {
    const struct {
        const char* scope;
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {"", {"/silent", "/user"}, "This product is installed for every user of the computer; /user cannot be used."},
        {"user", {"/machine"}, "This product is installed for the current user only; /machine cannot be used."},
        {"choice", {"/silent", "/user", "/machine"}, "The options /user and /machine cannot be given together."},
    };
    for (const auto& c : cases) {
        fake.Dialog().shown.clear();
        Scope(c.scope);
        Save();
        EXPECT_EQ(Entry(c.args), kExitInvalidCommandLine) << c.message;
        ASSERT_EQ(fake.Dialog().shown.size(), 1u) << c.message;
        EXPECT_EQ(fake.Dialog().shown[0].text, c.message);
        EXPECT_FALSE(CheckedUnder(RegRoot::LocalMachine) || CheckedUnder(RegRoot::CurrentUser)) << c.message;
    }
}

// Without the rights, an engine run by hand starts itself again elevated
// for the machine, before it takes the session lock; a silent run never
// asks, and is refused as before.
TEST_F(InstallScopeTest, TheEngineOnItsOwnAsksForTheRightsOnlyForTheMachineAndWhereSomeoneAnswers) {
    fake.Sys().elevated = false;
    fake.Sys().onRun = [](const platform::fake::FakeSystem::Run&) { return 3010u; };
    Save();
    EXPECT_EQ(Entry({"/dir=C:\\Apps\\Tidy\\", "/nocheck"}), kExitSuccessRebootRequired);
    ASSERT_EQ(fake.Sys().elevatedRuns.size(), 1u);
    EXPECT_EQ(fake.Sys().elevatedRuns[0].program, kProgramPath);
    EXPECT_EQ(fake.Sys().elevatedRuns[0].parameters, "\"C:\\PKG\\SETUP.HBX\" \"/dir=C:\\Apps\\Tidy\\\\\" \"/nocheck\"");
    EXPECT_EQ(fake.Sys().lockAttempts, 0);
    EXPECT_FALSE(CheckedUnder(RegRoot::LocalMachine));

    fake.Sys().elevationAnswer = platform::ElevatedRun::Outcome::Cancelled;
    EXPECT_EQ(Entry({}), kExitInstallUserExit);
    EXPECT_TRUE(fake.Dialog().shown.empty());

    fake.Sys().elevatedRuns.clear();
    fake.Reg().SetReadOnly(RegRoot::LocalMachine, true);
    EXPECT_EQ(Entry({"/silent"}), kExitInstallPackageRejected);
    EXPECT_EQ(Entry({"/noprompt"}), kExitInstallPackageRejected);
    EXPECT_TRUE(fake.Sys().elevatedRuns.empty());

    // Nothing to ask for a product of the user's own.
    Scope("user");
    Save();
    EXPECT_EQ(Entry({"/silent"}), kExitSuccess);
    EXPECT_TRUE(fake.Sys().elevatedRuns.empty());
}

class ScopeChoiceTest : public InstallScopeTest {
protected:
    ScopeChoiceTest() { Scope("choice"); }
    // The interactive session up to its welcome screen.
    SetupSession& Shown() {
        SetupSession& s = Create();
        s.RunInteractive();
        return s;
    }
};

TEST_F(ScopeChoiceTest, TheWelcomeScreenOffersBothWithTheBuildersTextsWhereThePackageHasNone) {
    SetupSession& s = Shown();
    auto& w = s.Window();
    ASSERT_TRUE(w.HasScopeChoice());
    EXPECT_NE(FindLabel("Install this product for:"), nullptr);
    EXPECT_EQ(w.ScopeEveryone()->Caption(), "Anyone who uses this computer (all &users)");
    EXPECT_EQ(w.ScopeOnlyMe()->Caption(), "Only for &me (Ada)");
    EXPECT_TRUE(w.EveryoneChosen());
    // Where it installs decides what preparation finds: it waits for the
    // choice, and the buttons are those of the pages the package has.
    EXPECT_FALSE(s.Prepared());
    EXPECT_TRUE(w.BtnComponents.Visible());
    EXPECT_FALSE(w.BtnAdvanced.Visible());
    EXPECT_EQ(w.BtnExit.Top(), w.BtnAdvanced.Top());
    EXPECT_FALSE(CheckedUnder(RegRoot::LocalMachine) || CheckedUnder(RegRoot::CurrentUser));

    session.reset();
    spec.texts.insert(spec.texts.end(), {"Für wen?", "Alle", "Nur %s"});
    SetupSession& translated = Shown();
    EXPECT_NE(FindLabel("Für wen?"), nullptr);
    EXPECT_EQ(translated.Window().ScopeEveryone()->Caption(), "Alle");
    EXPECT_EQ(translated.Window().ScopeOnlyMe()->Caption(), "Nur Ada");
}

TEST_F(ScopeChoiceTest, OnlyForMeInstallsForTheUserAndTheChoiceStaysMade) {
    SetupSession& s = Shown();
    auto& w = s.Window();
    w.ScopeOnlyMe()->DoClick();
    EXPECT_FALSE(w.EveryoneChosen());
    w.BtnComponents.Click();
    EXPECT_EQ(s.State().Target.scope, package::InstallScope::User);
    EXPECT_TRUE(s.Prepared());
    EXPECT_TRUE(CheckedUnder(RegRoot::CurrentUser));
    EXPECT_FALSE(CheckedUnder(RegRoot::LocalMachine));
    EXPECT_TRUE(w.TreeComponents.Visible());
    EXPECT_FALSE(w.ScopeOnlyMe()->Visible());
    // Back on the welcome screen the choice shows, and cannot change.
    w.BtnBack.Click();
    EXPECT_TRUE(w.ScopeOnlyMe()->Visible());
    EXPECT_FALSE(w.ScopeEveryone()->Enabled());
    EXPECT_TRUE(fake.Sys().elevatedRuns.empty());
}

// Every user, without the rights: the session ends at once with the code
// that asks its starter to run it again elevated, having changed nothing.
TEST_F(ScopeChoiceTest, EveryoneWithoutTheRightsHandsBackBeforeAnythingIsChanged) {
    fake.Sys().elevated = false;
    SetupSession& s = Shown();
    s.Window().BtnInstall.Click();
    EXPECT_EQ(s.ExitCode(), kExitHandBackForMachine);
    EXPECT_FALSE(s.Prepared());
    EXPECT_FALSE(CheckedUnder(RegRoot::LocalMachine) || CheckedUnder(RegRoot::CurrentUser));

    // Elevated, the same choice installs for the machine.
    session.reset();
    fake.Sys().elevated = true;
    SetupSession& elevated = Shown();
    elevated.Window().BtnInstall.Click();
    EXPECT_EQ(elevated.State().Target.scope, package::InstallScope::Machine);
    EXPECT_TRUE(CheckedUnder(RegRoot::LocalMachine));
}

}  // namespace
}  // namespace harbex::session::testing
