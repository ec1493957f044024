// Private folders and pinned files on the real system: what another
// program of the user can and cannot do to them.
#include <gtest/gtest.h>

#include "common/Errors.h"
#include "platform/win32/Win32Platform.h"
#include "platform/win32/probe/Win32Probe.h"
#include "ScratchFolder.h"

namespace harbex::platform::win32 {
namespace {

// The order of the members matters: files refers into platform, and scratch uses files.
// Destruction runs backwards, so scratch goes while the platform is still there.
class PrivateFolderTest : public ::testing::Test {
protected:
    std::unique_ptr<Platform> platform = CreateWin32Platform();
    FileSystem& files = platform->Files();
    ScratchFolder scratch{files};
};

TEST_F(PrivateFolderTest, APinnedFileCannotBeWrittenRenamedOrDeletedUntilLetGo) {
    scratch.WriteFile("engine.exe", "MZ engine");
    {
        // The pin lasts as long as this object, hence the inner block: the same operations must
        // work again after it.
        auto pinned = files.OpenPinned(scratch / "engine.exe");
        EXPECT_FALSE(probe::CanOpenForWriting(scratch / "engine.exe"));
        EXPECT_FALSE(files.DeleteFile(scratch / "engine.exe"));
        EXPECT_FALSE(files.MoveFile(scratch / "engine.exe", scratch / "moved.exe"));
        char bytes[16] = {};
        // The buffer has room for 16 bytes, but the file holds 9. The pin shuts out writers and
        // still lets its holder read.
        EXPECT_EQ(pinned->Read(bytes, sizeof bytes), 9u);
        EXPECT_EQ(std::string(bytes, 9), "MZ engine");
    }
    EXPECT_TRUE(probe::CanOpenForWriting(scratch / "engine.exe"));
    EXPECT_TRUE(files.DeleteFile(scratch / "engine.exe"));
}

TEST_F(PrivateFolderTest, AFileOpenForWritingCannotBePinned) {
    auto writer = files.CreateNewFile(scratch / "engine.exe");
    writer->Write("MZ", 2);
    EXPECT_THROW(files.OpenPinned(scratch / "engine.exe"), EHarbex);
    // Close() alone must end the hold on the file, as the writer object lives on to the end of the
    // test.
    writer->Close();
    EXPECT_NO_THROW(files.OpenPinned(scratch / "engine.exe"));
}

TEST_F(PrivateFolderTest, IsNewProtectedAndSaysWhyItCannotBeMade) {
    const std::string folder = scratch / "private";
    ASSERT_TRUE(files.MakePrivateFolder(folder));
    EXPECT_FALSE(files.MakePrivateFolder(folder));  // taken: another name is needed
    try {
        // A name of 260 characters is over the 255 that Windows file systems allow. This throws,
        // while a name already taken only returns false.
        files.MakePrivateFolder(scratch / std::string(260, 'x'));
        FAIL() << "a folder past the system's limit was made";
    } catch (const EHarbex& error) {
        EXPECT_FALSE(error.Message().empty());
        EXPECT_EQ(error.Message().find("Cannot create"), std::string::npos) << "the reason alone";
    }
    // Skipped only from here on, so the checks above still run under Wine.
    if (probe::UnderWine()) GTEST_SKIP() << "Wine gives the rules of the file's mode, not those it was made with";
    const std::string rules = probe::SecurityRules(folder);
    // Protected from the parent's rules; elevated, the administrators own it
    // and only they and the system may change it.
    EXPECT_NE(rules.find("D:P"), std::string::npos) << rules;
    if (probe::Elevated()) {
        // The rules are in SDDL text: O:BA names the administrators as owner, and rfind at
        // position 0 tests that the text starts with it.
        EXPECT_EQ(rules.rfind("O:BA", 0), 0u) << rules;
        EXPECT_NE(rules.find("(A;OICI;FA;;;BA)"), std::string::npos) << rules;
        EXPECT_NE(rules.find("(A;OICI;FA;;;SY)"), std::string::npos) << rules;
        // Read and execute only. The rest of the SID differs from one account to another, so just
        // its start is compared.
        EXPECT_NE(rules.find("(A;OICI;FRFX;;;S-1-5-"), std::string::npos) << rules;
    }
}

}  // namespace
}  // namespace harbex::platform::win32
