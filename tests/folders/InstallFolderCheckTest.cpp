// Which folders the user may give for an installation, and what the
// refusal says.
#include <gtest/gtest.h>

#include "folders/InstallFolderCheck.h"
#include "platform/fake/FakePlatform.h"

namespace harbex::folders {
namespace {

// The name becomes part of the test's own name, so it must be unique and made of letters and
// digits.
struct FolderCase {
    const char* name;
    std::string path;
    std::string refusal;  // a part of the message; empty: accepted
};

class InstallFolderCheckTest : public ::testing::TestWithParam<FolderCase> {
protected:
    // Drive D and the file are what the cases lean on: other drives than C and D, such as Q, are
    // refused, and notes.txt stands in the way of a folder at or below its path.
    InstallFolderCheckTest() {
        fake.Files().AddDrive('D');
        fake.Files().PutFile("C:\\Data\\notes.txt", "notes");
    }
    platform::fake::FakePlatform fake;
};

TEST_P(InstallFolderCheckTest, RefusesWhatWindowsCannotCreateAndNamesWhy) {
    const FolderCase& c = GetParam();
    // Compared with the state beforehand instead of with false, because a path such as a drive
    // root may exist already.
    const bool existed = fake.Files().DirectoryExists(c.path);
    const std::string message = CheckInstallFolder(c.path, fake.Files(), fake.Disks());
    if (c.refusal.empty()) {
        EXPECT_EQ(message, "");
    } else {
        // Searching from position 0 only makes this a test of the beginning; the path must be
        // quoted exactly as it was given.
        EXPECT_EQ(message.rfind("The folder \"" + c.path + "\" cannot be used: ", 0), 0u) << message;
        EXPECT_NE(message.find(c.refusal), std::string::npos) << message;
    }
    EXPECT_EQ(fake.Files().DirectoryExists(c.path), existed) << "nothing is created";
}

// Three characters for the drive and 244 letters make 247, the longest path accepted; one more
// letter makes the 248 of the OneTooLong case.
const std::string k247 = "C:\\" + std::string(244, 'a');

// Several cases mark the two sides of a rule. Device names are recognised in any component, in any
// case and with an extension, but only as whole names: "lpt1.tmp" is refused, "Console" and
// "COM10" are not. "D:" alone is accepted as a drive root, while "C:Tidy" is refused as relative
// to the drive.
INSTANTIATE_TEST_SUITE_P(
    Cases, InstallFolderCheckTest,
    ::testing::Values(
        FolderCase{"NewFolder", "C:\\Program Files\\Tidy", ""}, FolderCase{"OtherDriveLowerCase", "d:\\tidy", ""},
        FolderCase{"DriveRoot", "D:", ""}, FolderCase{"BelowAnExistingFolder", "C:\\Data\\Tidy", ""},
        FolderCase{"ForwardSlashes", "C:/Programs/Tidy", ""}, FolderCase{"LongestAllowed", k247, ""},
        FolderCase{"OneTooLong", k247 + "b", "248 characters long, more than the 247"},
        FolderCase{"Long308", "C:\\" + std::string(305, 'x'), "308 characters long"},
        FolderCase{"Device", "C:\\CON", "\"CON\" is the name of a device"},
        FolderCase{"DeviceWithExtension", "C:\\Apps\\lpt1.tmp\\Tidy", "\"lpt1.tmp\" is the name of a device"},
        FolderCase{"NotADevice", "C:\\Console\\COM10", ""},
        FolderCase{"TrailingDots", "C:\\Programs\\Tidy..", "cannot end in a dot or a blank"},
        FolderCase{"TrailingBlankInTheMiddle", "C:\\Tidy \\Bin", "cannot end in a dot or a blank"},
        FolderCase{"ReservedCharacter", "C:\\Tidy?", "the character \"?\""},
        FolderCase{"ColonInAName", "C:\\a:b", "the character \":\""},
        FolderCase{"Unc", "\\\\server\\share\\Tidy", "network path"},
        FolderCase{"Relative", "Programs\\Tidy", "not a full path"},
        FolderCase{"DriveRelative", "C:Tidy", "not a full path"}, FolderCase{"NoSuchDrive", "Q:\\Tidy", "no drive Q:"},
        FolderCase{"AFile", "C:\\Data\\notes.txt", "\"C:\\Data\\notes.txt\" is a file"},
        FolderCase{"BelowAFile", "C:\\Data\\notes.txt\\Tidy", "\"C:\\Data\\notes.txt\" is a file"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace harbex::folders
