#include "package/extraction/ExtractionFolders.h"

#include <gtest/gtest.h>

#include "common/Errors.h"
#include "ExtractionFixture.h"

namespace harbex::package::testing {
namespace {

using FoldersTest = ExtractionTest;

TEST_F(FoldersTest, ForceFolderCreatesOnlyTheMissingFoldersTopDown) {
    struct Case {
        const char* path;
        bool result;
        int creations;  // attempted
    } cases[] = {
        {"C:\\A\\B\\C", true, 2},    // B, then C
        {"C:\\A\\B\\C\\", true, 2},  // one trailing backslash is ignored
        {"C:\\A", true, 0},          // exists
        {"C:", true, 0},             // shorter than 3 characters: taken as given
        {"C:\\", true, 0},           // a drive's root
        {"Q:\\X\\Y", false, 1},      // no such drive: Q:\X fails, Y is not tried
        {"%TOOLS%\\Bin", false, 0},  // a placeholder nothing resolved: never made relative
        {"Bin\\Sub", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        platform::fake::FakeFileSystem fresh;
        fresh.MakeFolders("C:\\A");
        fresh.ResetCounters();
        EXPECT_EQ(ForceFolder(fresh, c.path), c.result);
        EXPECT_EQ(fresh.counters.directoriesCreated, c.creations);
        if (c.result) {
            EXPECT_TRUE(fresh.DirectoryExists(c.path));
        }
    }
}

TEST_F(FoldersTest, ForceFolderFailsWhenAFileStandsInTheWay) {
    files.PutFile("C:\\A\\B", "not a folder");
    EXPECT_FALSE(ForceFolder(files, "C:\\A\\B\\C"));
    EXPECT_EQ(files.Content("C:\\A\\B"), "not a folder");
}

TEST_F(FoldersTest, MakeFolderRaisesTheFolderErrorWhenCreationFails) {
    try {
        MakeFolder(context, "Q:\\Apps\\Tool");
        FAIL() << "no error";
    } catch (const EHarbex& e) {
        EXPECT_EQ(e.Message(), "The folder Q:\\Apps\\Tool could not be created.\r\rSetup cannot go on.");
    }
}

// A file system whose folder creation fails with a reason of its own.
class RefusingFileSystem : public platform::fake::FakeFileSystem {
public:
    // Throws instead of returning a result, which gives MakeFolder a reason to pass on.
    bool CreateDirectory(const std::string&) override { throw EHarbex("Access is denied", ErrorKind::InOut); }
};

TEST_F(FoldersTest, MakeFolderNamesTheReasonInBracketsWhenOneIsKnown) {
    RefusingFileSystem refusing;
    ExtractionContext other(refusing, restart);
    other.Texts = &texts;
    try {
        MakeFolder(other, "C:\\Apps");
        FAIL() << "no error";
    } catch (const EHarbex& e) {
        EXPECT_EQ(e.Message(), "The folder C:\\Apps could not be created.  (Access is denied)\r\rSetup cannot go on.");
    }
}

TEST_F(FoldersTest, RemoveEmptyFoldersStopsAtTheFirstFolderThatIsNotEmpty) {
    files.MakeFolders("C:\\App\\Sub\\Deeper");
    files.PutFile("C:\\App\\keep.txt", "x");
    // The trailing backslash marks the whole path as folders. Deeper and Sub go in turn, and
    // keep.txt makes the climb end at App.
    RemoveEmptyFolders(files, "C:\\App\\Sub\\Deeper\\");
    EXPECT_FALSE(files.DirectoryExists("C:\\App\\Sub"));
    EXPECT_TRUE(files.DirectoryExists("C:\\App"));
    EXPECT_EQ(files.Content("C:\\App\\keep.txt"), "x");
}

TEST_F(FoldersTest, RemoveEmptyFoldersNeverTouchesTheDriveRoot) {
    files.MakeFolders("C:\\Lonely");
    files.ResetCounters();
    RemoveEmptyFolders(files, "C:\\Lonely\\");
    EXPECT_FALSE(files.DirectoryExists("C:\\Lonely"));
    EXPECT_EQ(files.counters.directoriesRemoved, 1);
    RemoveEmptyFolders(files, "C:\\Lonely");  // no trailing backslash: nothing to do
    EXPECT_EQ(files.counters.directoriesRemoved, 1);
}

}  // namespace
}  // namespace harbex::package::testing
