// The same product installed for the machine and for the user are two
// installations: each keeps its index, entry, log digest, journal record and
// session lock in its own scope, and nothing either run does reads or writes
// the other's. A run for the user writes nothing under HKEY_LOCAL_MACHINE.
#include "common/TextSink.h"

#include "common/ExitCodes.h"
#include "common/ProductKey.h"
#include "engine/LogDigest.h"
#include "engine/RunJournal.h"
#include "package/FolderContent.h"
#include "session/ProgramEntry.h"
#include "session/SessionFixture.h"
#include "tools/uninstall/UninstallProgram.h"

namespace harbex::session::testing {
namespace {

using platform::RegRoot;
using platform::SessionScope;

constexpr const char* kMachineApp = "C:\\Program Files\\Tidy";
constexpr const char* kUserLocal = "C:\\Users\\Ann\\AppData\\Local";
constexpr const char* kUserApp = "C:\\Users\\Ann\\AppData\\Local\\Programs\\Tidy";
constexpr const char* kShellFolders = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

class InstallScopeRecordsTest : public SessionTest {
protected:
    InstallScopeRecordsTest() {
        auto& reg = fake.Reg();
        reg.WriteString(RegRoot::CurrentUser, kShellFolders, "AppData", "C:\\Users\\Ann\\AppData\\Roaming");
        reg.WriteString(RegRoot::CurrentUser, kShellFolders, "Local AppData", kUserLocal);
        reg.WriteString(RegRoot::CurrentUser, kShellFolders, "Programs", "C:\\Users\\Ann\\Start Menu\\Programs");
        fake.Files().MakeFolders(kUserLocal);
    }

    // Tidy with one file in its application folder, a transactional run,
    // for the user or the machine.
    static package::PackageSpec Release(bool perUser) {
        package::PackageSpec release = SamplePackage();
        release.storedFiles.insert(release.storedFiles.begin(), {"tidy.txt", perUser ? "the user's" : "everyone's"});
        package::ContentFile tidy;
        tidy.fileIndex = 0;
        release.components[0].root.AddFolder("%APPFOLDER%").SetContent(package::EncodeFolderContent({tidy}));
        release.update.flags |= package::format::kUpdateRollback;
        if (perUser) {
            release.info[11] = "%LOCALAPPDATA%\\Programs\\Tidy";
            release.info[package::format::kInstallScope - 1] = package::format::kScopeUser;
        }
        return release;
    }

    static std::string LogOf(bool perUser) { return std::string(perUser ? kUserApp : kMachineApp) + "\\Harbex.log"; }

    int Install(bool perUser) {
        spec = Release(perUser);
        Save();
        errors.str("");
        return ProgramEntry(fake, backend, {kPackagePath, "/silent", "/noprompt"}, errors);
    }

    int Uninstall(bool perUser) {
        errors.str("");
        return uninstall::RunUninstallProgram(fake, nullptr, {LogOf(perUser), "/silent", "/noprompt"}, errors);
    }

    // Every value and key below one root, as the fake lists them.
    std::vector<std::string> Below(RegRoot root) {
        const std::string prefix = root == RegRoot::CurrentUser ? "HKEY_CURRENT_USER\\" : "HKEY_LOCAL_MACHINE\\";
        std::vector<std::string> lines;
        for (const std::string& line : fake.Reg().Dump())
            if (line.rfind(prefix, 0) == 0) lines.push_back(line);
        return lines;
    }

    StringSink errors;
};

// Nothing of a run for the user, its journal's record included (it is
// there only while the run lasts), lands below the machine's root, and its
// records are the user's.
TEST_F(InstallScopeRecordsTest, ARunForTheUserWritesNothingUnderTheMachinesRoot) {
    const auto machineBefore = Below(RegRoot::LocalMachine);
    std::vector<RegRoot> journalRecords;
    fake.Reg().onAccess = [&](RegRoot root, const std::string& key) {
        if (key == engine::kJournalDigestsKey) journalRecords.push_back(root);
    };
    ASSERT_EQ(Install(true), kExitSuccess) << errors.str();
    fake.Reg().onAccess = nullptr;
    ASSERT_FALSE(journalRecords.empty());
    for (const RegRoot root : journalRecords) EXPECT_EQ(root, RegRoot::CurrentUser);
    EXPECT_EQ(Below(RegRoot::LocalMachine), machineBefore);
    EXPECT_TRUE(fake.Reg().ReadValue(RegRoot::CurrentUser, engine::kLogDigestsKey, "Tidy"));
    EXPECT_EQ(fake.Reg().ReadString(RegRoot::CurrentUser, kProductKey, "Tidy"), LogOf(true));
    EXPECT_EQ(fake.Sys().lockScopesAsked, std::vector<SessionScope>{SessionScope::User});

    ASSERT_EQ(Uninstall(true), kExitSuccess) << errors.str();
    EXPECT_EQ(Below(RegRoot::LocalMachine), machineBefore);
    EXPECT_FALSE(fake.Reg().KeyExists(RegRoot::CurrentUser, kProductKey)) << "the user's records go with the product";
    EXPECT_EQ(fake.Sys().lockScopesAsked, (std::vector<SessionScope>{SessionScope::User, SessionScope::User}));
}

// Both installed: one changed log or one removal leaves the other
// installation trusted, its records as they were, and removable.
struct ApartCase {
    const char* name;
    bool perUser;  // the installation acted on
    bool changed;  // its log changed (its removal is refused), else removed
};

void PrintTo(const ApartCase& c, std::ostream* out) { *out << c.name; }

class InstallScopeApartTest : public InstallScopeRecordsTest, public ::testing::WithParamInterface<ApartCase> {};

TEST_P(InstallScopeApartTest, TheOtherInstallationIsUntouched) {
    const ApartCase& c = GetParam();
    ASSERT_EQ(Install(false), kExitSuccess) << errors.str();
    ASSERT_EQ(Install(true), kExitSuccess) << errors.str();
    // The second is a first installation of its scope: the first's log is
    // neither taken over nor written.
    ASSERT_EQ(fake.Reg().ReadString(RegRoot::LocalMachine, kProductKey, "Tidy"), LogOf(false));
    ASSERT_EQ(fake.Reg().ReadString(RegRoot::CurrentUser, kProductKey, "Tidy"), LogOf(true));
    const RegRoot otherRoot = c.perUser ? RegRoot::LocalMachine : RegRoot::CurrentUser;
    const auto otherRecords = Below(otherRoot);
    const auto otherLog = fake.Files().Content(LogOf(!c.perUser));
    ASSERT_TRUE(otherLog);

    if (c.changed) {
        fake.Files().PutFile(LogOf(c.perUser), *fake.Files().Content(LogOf(c.perUser)) + "C:\\Windows\\win.ini\r\n");
        EXPECT_EQ(Uninstall(c.perUser), kExitBadConfiguration) << errors.str();
        EXPECT_TRUE(fake.Files().FileExists(LogOf(c.perUser)));
    } else {
        ASSERT_EQ(Uninstall(c.perUser), kExitSuccess) << errors.str();
        EXPECT_FALSE(fake.Files().FileExists(LogOf(c.perUser)));
        EXPECT_FALSE(fake.Reg().ReadValue(c.perUser ? RegRoot::CurrentUser : RegRoot::LocalMachine,
                                          engine::kLogDigestsKey, "Tidy"));
    }
    EXPECT_EQ(Below(otherRoot), otherRecords);
    EXPECT_EQ(fake.Files().Content(LogOf(!c.perUser)), otherLog);
    EXPECT_EQ(Uninstall(!c.perUser), kExitSuccess) << errors.str();
    EXPECT_FALSE(fake.Files().DirectoryExists(!c.perUser ? kUserApp : kMachineApp));
}

INSTANTIATE_TEST_SUITE_P(Cases, InstallScopeApartTest,
                         ::testing::Values(ApartCase{"UsersLogChanged", true, true},
                                           ApartCase{"MachinesLogChanged", false, true},
                                           ApartCase{"UsersRemoved", true, false},
                                           ApartCase{"MachinesRemoved", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A session takes the lock of its installation's scope only: another
// session of that scope keeps it out, one of the other scope does not.
struct LockCase {
    const char* name;
    bool perUser;            // the installation's scope
    bool uninstall;          // the session: the uninstaller, else setup
    bool userLockElsewhere;  // else the machine's is held elsewhere
    int exitCode;
};

void PrintTo(const LockCase& c, std::ostream* out) { *out << c.name; }

class InstallScopeLockTest : public InstallScopeRecordsTest, public ::testing::WithParamInterface<LockCase> {};

TEST_P(InstallScopeLockTest, OnlyASessionOfTheSameScopeKeepsItOut) {
    const LockCase& c = GetParam();
    if (c.uninstall) {
        ASSERT_EQ(Install(c.perUser), kExitSuccess) << errors.str();
    }
    (c.userLockElsewhere ? fake.Sys().userLockHeldElsewhere : fake.Sys().lockHeldElsewhere) = true;
    EXPECT_EQ(c.uninstall ? Uninstall(c.perUser) : Install(c.perUser), c.exitCode) << errors.str();
    EXPECT_EQ(fake.Sys().lockScopesAsked.back(), c.perUser ? SessionScope::User : SessionScope::Machine);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InstallScopeLockTest,
    ::testing::Values(LockCase{"SetupForTheUserBesideTheUsers", true, false, true, kExitInstallAlreadyRunning},
                      LockCase{"SetupForTheUserBesideTheMachines", true, false, false, kExitSuccess},
                      LockCase{"SetupForTheMachineBesideTheUsers", false, false, true, kExitSuccess},
                      LockCase{"SetupForTheMachineBesideTheMachines", false, false, false, kExitInstallAlreadyRunning},
                      LockCase{"RemovalForTheUserBesideTheUsers", true, true, true, kExitInstallAlreadyRunning},
                      LockCase{"RemovalForTheUserBesideTheMachines", true, true, false, kExitSuccess},
                      LockCase{"RemovalForTheMachineBesideTheUsers", false, true, true, kExitSuccess},
                      LockCase{"RemovalForTheMachineBesideTheMachines", false, true, false,
                               kExitInstallAlreadyRunning}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace harbex::session::testing
