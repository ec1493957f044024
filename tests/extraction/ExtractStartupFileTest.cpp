#include "package/extraction/ExtractStartupFile.h"

#include <gtest/gtest.h>

#include "common/Errors.h"
#include "ExtractionFixture.h"
#include "RawPackageFixture.h"

namespace harbex::package::testing {
namespace {

class StartupFileTest : public ExtractionTest {
protected:
    void Open(const std::vector<std::string>& pieces) {
        files.PutFile(kPackagePath, MakeRawPackage(pieces).bytes);
        // The same reader is opened again for every package, after the file at its path has been
        // replaced.
        reader.OpenPackage();
        context.Reader = &reader;
    }
    // Gives the message of an EHarbex; an exception of another type passes through and fails the
    // test.
    std::string ErrorOf(const std::string& name) {
        try {
            ExtractStartupFile(context, name);
        } catch (const EHarbex& e) {
            return e.Message();
        }
        return "no error";
    }

    PackageReader reader{files, kPackagePath};
};

// The number goes before the extension and starts at 2: with readme.txt and readme2.txt taken, the
// file becomes readme3.txt, and LICENCE, which has no extension, becomes LICENCE2. The name list
// keeps the names as asked for.
TEST_F(StartupFileTest, FilesAreNumberedInOrderAndTakenNamesGetANumber) {
    files.PutFile("C:\\TEMP\\readme.txt", "someone else's");
    files.PutFile("C:\\TEMP\\readme2.txt", "someone else's too");
    files.PutFile("C:\\TEMP\\LICENCE", "taken");
    Open({EncodeBlock("the readme"), EncodeBlock("the licence"), EncodeBlock("icon")});

    EXPECT_EQ(ExtractStartupFile(context, "readme.txt"), 0u);
    EXPECT_EQ(ExtractStartupFile(context, "LICENCE"), 1u);
    EXPECT_EQ(ExtractStartupFile(context, "setup.ico"), 2u);

    EXPECT_EQ(context.StartupFileNames, (std::vector<std::string>{"readme.txt", "LICENCE", "setup.ico"}));
    EXPECT_EQ(context.StartupFilePaths,
              (std::vector<std::string>{"C:\\TEMP\\readme3.txt", "C:\\TEMP\\LICENCE2", "C:\\TEMP\\setup.ico"}));
    EXPECT_EQ(files.Content("C:\\TEMP\\readme3.txt"), "the readme");
    EXPECT_EQ(files.Content("C:\\TEMP\\LICENCE2"), "the licence");
    EXPECT_EQ(files.Content("C:\\TEMP\\readme.txt"), "someone else's");
}

TEST_F(StartupFileTest, AnyFailureNamesThePathAndGivesTheReasonOnTheNextLine) {
    std::string damaged = EncodeBlock(std::string(200, 'x') + "a readme that compresses");
    // XOR with a nonzero value is sure to change the byte, here one in the middle of the block.
    damaged[damaged.size() / 2] ^= 0x5A;
    struct Case {
        const char* what;
        std::string piece;
        const char* reason;
    } cases[] = {
        {"length 0", Int32(0), "error"},
        {"negative length", Int32(-7), "error"},
        {"damaged stream", damaged, "error"},
        {"cut short", Int32(1000) + "abc", "Read beyond end of file"},
        {"absurd length", Int32(0x7FFFFFFF) + "abc", "Read beyond end of file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Open({c.piece});
        EXPECT_EQ(ErrorOf("readme.txt"), std::string("An error occurred while trying to extract C:\\TEMP\\readme.txt "
                                                     "from the setup package:\r") +
                                             c.reason);
        // Recorded all the same, so that the session's clean-up removes what is there.
        EXPECT_EQ(context.StartupFilePaths.back(), "C:\\TEMP\\readme.txt");
        // The context is shared by the cases, so each starts with empty lists.
        context.StartupFileNames.clear();
        context.StartupFilePaths.clear();
    }
}

// A parent step, a drive or a subfolder in the name is refused before the path is recorded, unlike
// the failures above, so the clean-up cannot be led to a file outside the temporary folder.
TEST_F(StartupFileTest, ANameThatLeavesTheTemporaryFolderIsRefused) {
    Open({EncodeBlock("payload")});
    for (const char* name : {"..\\WINDOWS\\evil.dll", "C:\\WINDOWS\\evil.dll", "sub/evil.dll", "..", ""}) {
        SCOPED_TRACE(name);
        EXPECT_NE(ErrorOf(name).find("An error occurred while trying to extract C:\\TEMP\\"), std::string::npos);
    }
    EXPECT_FALSE(files.Query("C:\\WINDOWS\\evil.dll"));
    EXPECT_TRUE(context.StartupFilePaths.empty());
}

}  // namespace
}  // namespace harbex::package::testing
