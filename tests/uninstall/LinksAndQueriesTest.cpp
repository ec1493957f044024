// What the uninstaller cannot be sure of stays: files reached through a
// link (or junction) below the product's folders, and files whose query
// fails other than with "not found".
#include "UninstallFixture.h"

#include "tools/uninstall/UninstallProgram.h"

namespace harbex::uninstall::testing {
namespace {

const std::string kExe = "C:\\Program Files\\Tool\\Tool.exe";
const std::string kSub = "C:\\Program Files\\Tool\\Sub";
const std::string kLetter = kSub + "\\Letter.doc";
const std::string kServer = kSub + "\\Server.dll";

TEST_F(UninstallTest, NothingIsRemovedOrUnregisteredThroughALink) {
    LogSpec spec;
    spec.files = {kExe, kLetter, kServer};
    spec.registry = ListingLines();
    spec.registrations = {kServer};
    Install(spec);
    for (const auto& path : spec.files) Put(path);
    Count(kServer, 1);
    // The installed subfolder was replaced by a link to someone's folder.
    fake.Files().MarkReparsePoint(kSub);

    EXPECT_EQ(Run(), kExitInstallFailure);
    EXPECT_FALSE(Exists(kExe));
    for (const auto& [path, what] : {std::pair{kLetter, ""}, std::pair{kServer, "registration; "}}) {
        EXPECT_TRUE(Exists(path)) << path;
        EXPECT_NE(errors.str().find(path + " (" + what + "reached through the link " + kSub + ", left alone)"),
                  std::string::npos)
            << errors.str();
    }
    EXPECT_TRUE(fake.ShellApi().registrations.empty());
    EXPECT_EQ(CountOf(kServer), 1u);
    EXPECT_TRUE(Exists(kSub));
    EXPECT_TRUE(Listed());
    // Kept in the log, registration and all, for when the link is gone.
    auto rest = fake.Files().Content(kLogPath);
    ASSERT_TRUE(rest);
    EXPECT_NE(rest->find(kLetter + "\r\n"), std::string::npos) << *rest;
    EXPECT_NE(rest->find("%%%\r\n" + kServer + "\r\n%%%"), std::string::npos) << *rest;
}

// The product's own folder may be a link (a folder moved to another disk):
// what is in it goes, the link itself stays.
TEST_F(UninstallTest, ALoggedFolderThatIsALinkIsEmptiedButNotRemoved) {
    LogSpec spec;
    spec.files = {kExe};
    spec.registry = ListingLines();
    Install(spec);
    Put(kExe);
    fake.Files().MarkReparsePoint(kAppFolder);
    EXPECT_EQ(Run(), kExitSuccess) << errors.str();
    EXPECT_FALSE(Exists(kExe));
    EXPECT_FALSE(Exists(kLogPath));
    EXPECT_TRUE(Exists(kAppFolder));
}

// "Gone" is only what the system says is not there.
TEST_F(UninstallTest, AFileWhoseQueryFailsIsLeftAndKeptInTheLog) {
    LogSpec spec;
    spec.files = {kExe};
    spec.registry = ListingLines();
    Install(spec);
    Put(kExe);
    fake.Files().FailQueries(kExe);
    EXPECT_EQ(Run(), kExitInstallFailure);
    EXPECT_TRUE(fake.Files().Content(kExe));
    EXPECT_NE(errors.str().find(kExe), std::string::npos) << errors.str();
    auto rest = fake.Files().Content(kLogPath);
    ASSERT_TRUE(rest);
    EXPECT_NE(rest->find(kExe + "\r\n%%%"), std::string::npos) << *rest;
    EXPECT_TRUE(Listed());
}

// Files in use wait for the restart; their folders are asked to go after
// them, the deepest first, so that each is empty when its turn comes.
TEST_F(UninstallTest, FoldersLeftForTheRestartGoDeepestFirst) {
    const std::string nested = std::string(kAppFolder) + "\\bin\\Tool.dll";
    LogSpec spec;
    spec.files = {kExe, nested};
    spec.registry = ListingLines();
    Install(spec);
    for (const auto& path : spec.files) {
        Put(path);
        fake.Files().HoldOpen(path);
    }
    EXPECT_EQ(Run(), kExitSuccessRebootRequired) << errors.str();
    // The files' moves first, the folders' after them.
    std::vector<std::string> folders;
    for (const auto& move : fake.Restart().Moves())
        if (move.from.find('.') == std::string::npos) folders.push_back(move.from);
    EXPECT_EQ(folders, (std::vector<std::string>{fake.Files().ShortPath(std::string(kAppFolder) + "\\bin"),
                                                 fake.Files().ShortPath(kAppFolder)}));
    for (const auto& path : spec.files) fake.Files().Release(path);
}

// The log named through a link: what it lists goes, the log itself is not
// deleted where the link leads, and the product stays listed with it.
TEST_F(UninstallTest, TheLogIsNeverRemovedThroughALinkOnItsPath) {
    const std::string linked = "C:\\Users\\Me\\Link";
    const std::string log = linked + "\\Harbex.log";
    LogSpec spec;
    spec.files = {std::string(kAppFolder) + "\\Tool.exe"};
    spec.registry = ListingLines();
    Install(spec);
    Put(spec.files[0]);
    fake.Files().MakeFolders(linked);
    fake.Files().PutFile(log, LogText(spec));
    fake.Files().MarkReparsePoint(linked);
    fake.Reg().WriteString(RegRoot::LocalMachine, "Software\\Ulverin\\Harbex", "Tool", log);

    EXPECT_EQ(RunUninstallProgram(fake, nullptr, {log, "/silent", "/noprompt"}, errors), kExitInstallFailure);
    EXPECT_TRUE(Exists(log));
    EXPECT_FALSE(Exists(spec.files[0]));
    EXPECT_NE(errors.str().find(log + " (reached through the link " + linked + ", left alone)"), std::string::npos)
        << errors.str();
    EXPECT_TRUE(Listed());
}

}  // namespace
}  // namespace harbex::uninstall::testing
