// The session's folder for its start-up files: private, new, and a failure
// that says why.
#include "session/TempFolder.h"

#include <gtest/gtest.h>

#include "common/Errors.h"
#include "common/Paths.h"
#include "platform/fake/FakePlatform.h"

namespace harbex::session::testing {
namespace {

// Makes session folders in the fake file system and checks the success and the failure of that.
// Two calls with the same base must give two different folders, both made as private ones.
TEST(SessionFolderTest, IsANewPrivateFolderEachTime) {
    platform::fake::FakePlatform fake;
    const std::string first = CreateSessionFolder(fake.Files(), "C:\\TEMP\\");
    const std::string second = CreateSessionFolder(fake.Files(), "C:\\TEMP\\");
    EXPECT_NE(first, second);
    // Only the folders remain of the names' reservations.
    EXPECT_EQ(fake.Files().privateFolders,
              (std::vector<std::string>{StripTrailingBackslash(first), StripTrailingBackslash(second)}));
    EXPECT_EQ(fake.Files().List("C:\\TEMP").size(), 2u);
}

TEST(SessionFolderTest, OneThatCannotBeMadeSaysWhy) {
    platform::fake::FakePlatform fake;
    // 3 + 240 + 1 = 244 characters: the base can still be made, but a session folder's name below
    // it makes the path too long.
    const std::string base = "C:\\" + std::string(240, 'T') + "\\";
    fake.Files().MakeFolders(base);
    try {
        CreateSessionFolder(fake.Files(), base);
        // Records the failure and returns; it throws nothing, so the handler below does not see
        // it.
        FAIL() << "a folder was made";
    } catch (const EHarbex& error) {
        // The message names the base as it was passed, backslash included, and then gives the
        // system's reason.
        EXPECT_NE(error.Message().find("Unable to create a temporary folder in " + base + ": "), std::string::npos);
        EXPECT_NE(error.Message().find("The filename or extension is too long."), std::string::npos) << error.Message();
    }
}

}  // namespace
}  // namespace harbex::session::testing
