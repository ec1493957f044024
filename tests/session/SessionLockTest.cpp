// One setup or removal session at a time: what a session does when another
// holds the machine's session lock, and that it holds the lock while it
// touches what the products share.

#include "common/ExitCodes.h"
#include "common/ProductKey.h"
#include "prompts/SessionLockPrompt.h"
#include "session/NoPrompt.h"
#include "session/ProgramEntry.h"
#include "session/SessionFixture.h"

namespace harbex::session::testing {
namespace {

using platform::MsgAnswer;
using platform::MsgButtons;

class SessionLockTest : public SessionTest {
protected:
    SessionLockTest() {
        Save();
        fake.Sys().lockHeldElsewhere = true;
    }
    int Run(std::vector<std::string> args) {
        args.insert(args.begin(), kPackagePath);
        return ProgramEntry(fake, backend, args, errors);
    }
    // Nothing of the machine was read or changed: not even the check that
    // writes the program's path under the installation index.
    void ExpectNothingTouched() {
        EXPECT_FALSE(fake.Reg().KeyExists(platform::RegRoot::LocalMachine, kProductKey));
        EXPECT_TRUE(fake.Files().List("C:\\TEMP").empty());
        EXPECT_FALSE(fake.Files().DirectoryExists("C:\\Program Files\\Tidy"));
    }
    StringSink errors;
};

TEST_F(SessionLockTest, ASilentSessionEndsWith1618AndAsksNothing) {
    EXPECT_EQ(Run({"/silent"}), kExitInstallAlreadyRunning);
    EXPECT_TRUE(fake.Dialog().shown.empty());
    ExpectNothingTouched();
}

TEST_F(SessionLockTest, WithNoPromptTheRefusalIsALineOfTheReport) {
    EXPECT_EQ(Run({"/silent", "/noprompt"}), kExitInstallAlreadyRunning);
    EXPECT_EQ(fake.Files().Content(NoPromptLogPath(kPackagePath)),
              "warning: Another installation or removal is in progress on this computer. Choose Retry when it has "
              "finished, or Cancel to end this one. [answered Cancel]\r\nexit code 1618\r\n");
    ExpectNothingTouched();
}

TEST_F(SessionLockTest, AnInteractiveSessionOffersRetryUntilTheOtherHasFinished) {
    fake.Dialog().Answer(MsgAnswer::Retry);
    fake.Dialog().Answer(MsgAnswer::Retry);
    fake.Sys().onLockAttempt = [&] {
        if (fake.Sys().lockAttempts == 3) fake.Sys().lockHeldElsewhere = false;
    };
    // The welcome screen waits for the user, the lock held; the session
    // ends when nothing is left to do.
    bool lockedWhileShown = false;
    backend.OnIdle = [&] {
        lockedWhileShown = fake.Sys().LockHeldByUs();
        return false;
    };
    EXPECT_EQ(Run({}), kExitInstallUserExit);
    ASSERT_EQ(fake.Dialog().shown.size(), 2u);
    EXPECT_EQ(fake.Dialog().shown[0].buttons, MsgButtons::RetryCancel);
    EXPECT_EQ(fake.Dialog().shown[0].text, prompts::kAnotherSessionText);
    EXPECT_EQ(fake.Dialog().shown[0].caption, kEngineCaption);
    EXPECT_TRUE(lockedWhileShown);
    EXPECT_FALSE(fake.Sys().LockHeldByUs());  // given back at the end
}

TEST_F(SessionLockTest, CancelEndsAnInteractiveSessionWith1618) {
    fake.Dialog().Answer(MsgAnswer::Cancel);
    EXPECT_EQ(Run({}), kExitInstallAlreadyRunning);
    EXPECT_EQ(fake.Dialog().shown.size(), 1u);
    ExpectNothingTouched();
}

TEST_F(SessionLockTest, ALockItsLastHolderAbandonedIsTaken) {
    fake.Sys().lockHeldElsewhere = false;
    fake.Sys().lockAbandoned = true;
    EXPECT_EQ(Run({"/silent"}), kExitSuccess);
    EXPECT_TRUE(fake.Dialog().shown.empty());
}

// The shared-library counts are read and written only while the lock is
// held: a count can never be derived from a value read before it.
TEST_F(SessionLockTest, TheSharedCountsAreTouchedOnlyUnderTheLock) {
    fake.Sys().lockHeldElsewhere = false;
    int touched = 0, unlocked = 0;
    fake.Reg().onAccess = [&](platform::RegRoot, const std::string& key) {
        if (key.find("SharedDLLs") == std::string::npos && key.find("Ulverin\\Harbex") == std::string::npos) return;
        ++touched;
        if (!fake.Sys().LockHeldByUs()) ++unlocked;
    };
    EXPECT_EQ(Run({"/silent"}), kExitSuccess);
    EXPECT_GT(touched, 0);
    EXPECT_EQ(unlocked, 0);
}

// A report held open by a session of the same package is never written
// over by a second one, which says so on the error stream instead.
TEST_F(SessionLockTest, TheReportOfARunningSessionOfTheSamePackageStaysItsOwn) {
    auto running = fake.Files().CreateFile(NoPromptLogPath(kPackagePath));
    EXPECT_EQ(Run({"/silent", "/noprompt"}), kExitInstallAlreadyRunning);
    running->Write("theirs", 6);
    running->Close();
    EXPECT_EQ(fake.Files().Content(NoPromptLogPath(kPackagePath)), "theirs");
    EXPECT_NE(errors.str().find("the report could not be written"), std::string::npos);
}

}  // namespace
}  // namespace harbex::session::testing
