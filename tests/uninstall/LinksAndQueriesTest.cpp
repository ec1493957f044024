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

    EXPECT_EQ(Run(), kExitFailed);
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
    EXPECT_EQ(Run(), kExitRemoved) << errors.str();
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
    EXPECT_EQ(Run(), kExitFailed);
    EXPECT_TRUE(fake.Files().Content(kExe));
    EXPECT_NE(errors.str().find(kExe), std::string::npos) << errors.str();
    auto rest = fake.Files().Content(kLogPath);
    ASSERT_TRUE(rest);
    EXPECT_NE(rest->find(kExe + "\r\n%%%"), std::string::npos) << *rest;
    EXPECT_TRUE(Listed());
}

}  // namespace
}  // namespace harbex::uninstall::testing
