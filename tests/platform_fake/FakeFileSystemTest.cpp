/*
 * Checks the in-memory file system that other tests use in place of a real disk. Tests prepare it
 * with PutFile, MakeFolders, quotas and scripted blocks, and then go through the ordinary calls,
 * which must fail as the system's would. Opening and creating report failure by throwing EHarbex,
 * while deleting, moving and copying return false. Content looks at a file's bytes directly, even
 * when a block keeps OpenRead out.
 */
#include "common/Errors.h"
#include "platform/fake/FakePlatform.h"

#include <gtest/gtest.h>

namespace harbex::platform::fake {
namespace {

// Reads through OpenRead and not Content, so sharing blocks apply. The whole file is expected from
// a single Read of its full size.
std::string ReadAll(FileSystem& files, const std::string& path) {
    auto in = files.OpenRead(path);
    std::string text(in->Size(), '\0');
    EXPECT_EQ(in->Read(text.data(), text.size()), text.size());
    return text;
}

// Close is needed before the file is used again, because an open output file keeps others out.
void Write(FileSystem& files, const std::string& path, const std::string& text) {
    auto out = files.CreateFile(path);
    out->Write(text.data(), text.size());
    out->Close();
}

TEST(FakeFileSystem, PathsIgnoreCaseAndKeepTheirSpelling) {
    FakePlatform fake;
    auto& files = fake.Files();
    ASSERT_TRUE(files.CreateDirectory("C:\\Program Files"));
    // Forward slashes and other letter case lead to the same folder. Spelling then gives each part
    // as it was first created, with backslashes.
    Write(files, "c:/program files/ReadMe.TXT", "hello");
    EXPECT_EQ(ReadAll(files, "C:\\PROGRAM FILES\\readme.txt"), "hello");
    EXPECT_EQ(files.Spelling("C:\\program files\\README.TXT"), "C:\\Program Files\\ReadMe.TXT");
    EXPECT_EQ(files.List("C:\\PROGRAM FILES\\"), std::vector<std::string>{"ReadMe.TXT"});
    EXPECT_TRUE(files.DirectoryExists("C:\\"));
    EXPECT_FALSE(files.DirectoryExists("D:\\"));
    EXPECT_FALSE(files.FileExists("relative\\name.txt"));
    EXPECT_EQ(files.counters.creates, 1);
    // The three existence checks just above account for this count. Reading and listing do not add
    // to it.
    EXPECT_EQ(files.counters.queries, 3);
}

// A folder is made one level at a time and removed only when empty. The root can never be removed,
// and creating a file does not create its folder.
TEST(FakeFileSystem, FolderNeedsItsParentAndRemovalNeedsEmptiness) {
    FakePlatform fake;
    auto& files = fake.Files();
    EXPECT_FALSE(files.CreateDirectory("C:\\A\\B"));
    EXPECT_TRUE(files.CreateDirectory("C:\\A"));
    EXPECT_FALSE(files.CreateDirectory("C:\\a"));  // exists already
    EXPECT_TRUE(files.CreateDirectory("C:\\A\\B"));
    EXPECT_FALSE(files.RemoveDirectory("C:\\A"));
    EXPECT_TRUE(files.RemoveDirectory("C:\\A\\B"));
    EXPECT_TRUE(files.RemoveDirectory("C:\\A"));
    EXPECT_FALSE(files.RemoveDirectory("C:\\"));
    EXPECT_THROW(files.CreateFile("C:\\Missing\\x.txt"), EHarbex);

    // Siblings whose names sort between the folder and its contents
    // ("APP 2", "APP.TXT") do not hide what the folder holds.
    files.PutFile("C:\\App\\x.txt", "x");
    files.PutFile("C:\\App.txt", "sibling");
    ASSERT_TRUE(files.CreateDirectory("C:\\App 2"));
    EXPECT_FALSE(files.RemoveDirectory("C:\\App"));
    EXPECT_EQ(files.Content("C:\\App\\x.txt"), "x");
}

// A new file is made only where nothing of that name is, whatever its case.
TEST(FakeFileSystem, ANewFileIsRefusedWhereSomethingIsAlready) {
    FakePlatform fake;
    auto& files = fake.Files();
    files.PutFile("C:\\App\\Tool.dll", "old");
    ASSERT_TRUE(files.CreateDirectory("C:\\App\\Data"));
    // A file in other letter case, a folder of that name, and a path whose folder does not exist.
    for (const char* taken : {"C:\\APP\\tool.DLL", "C:\\App\\data", "C:\\Missing\\x.txt"}) {
        SCOPED_TRACE(taken);
        EXPECT_THROW(files.CreateNewFile(taken), EHarbex);
    }
    EXPECT_EQ(files.Content("C:\\App\\Tool.dll"), "old");
    auto out = files.CreateNewFile("C:\\App\\New.txt");
    out->Write("new", 3);
    out->Close();
    EXPECT_EQ(files.Content("C:\\App\\New.txt"), "new");
    // The test for an existing name is part of the creation and is not counted as a separate
    // query.
    EXPECT_EQ(files.counters.queries, 0);
}

// Each row: what a blocked file allows. Held-open files may still be read
// when their holder shares reading; read-only files can always be read.
TEST(FakeFileSystem, BlockedFilesFailLikeTheSystem) {
    // One way to block a file. The block is applied after both files are in place, and readable
    // says whether OpenRead must still work.
    struct Case {
        const char* name;
        std::function<void(FakeFileSystem&)> block;
        bool readable;
    };
    const Case cases[] = {
        {"held open, sharing reads", [](FakeFileSystem& f) { f.HoldOpen("C:\\T\\f.dll"); }, true},
        {"held open exclusively", [](FakeFileSystem& f) { f.HoldOpen("C:\\T\\f.dll", false); }, false},
        {"read-only", [](FakeFileSystem& f) { f.SetReadOnly("C:\\T\\f.dll", true); }, true},
        {"in a folder without write rights", [](FakeFileSystem& f) { f.DenyWrites("C:\\T"); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakePlatform fake;
        auto& files = fake.Files();
        files.PutFile("C:\\T\\f.dll", "old");
        files.PutFile("C:\\T\\new.dll", "new");
        c.block(files);
        EXPECT_THROW(files.CreateFile("C:\\T\\F.DLL"), EHarbex);
        EXPECT_FALSE(files.DeleteFile("C:\\T\\f.dll"));
        // The blocked file is the target here, so replacing it by a move or a copy must fail just
        // as deleting it does.
        EXPECT_FALSE(files.MoveFile("C:\\T\\new.dll", "C:\\T\\f.dll"));
        EXPECT_FALSE(files.CopyFile("C:\\T\\new.dll", "C:\\T\\f.dll"));
        EXPECT_FALSE(files.SetLastWriteDos("C:\\T\\f.dll", 0x58210000));
        // None of the refused calls may have changed the file.
        EXPECT_EQ(files.Content("C:\\T\\f.dll"), "old");
        if (c.readable) {
            EXPECT_EQ(ReadAll(files, "C:\\T\\f.dll"), "old");
        } else {
            EXPECT_THROW(files.OpenRead("C:\\T\\f.dll"), EHarbex);
        }
    }
}

// The stream holds its file from CreateFile until Close. Neither a delete nor a second CreateFile
// gets through before that.
TEST(FakeFileSystem, OpenOutputFileKeepsOthersOut) {
    FakePlatform fake;
    auto& files = fake.Files();
    auto out = files.CreateFile("C:\\TEMP\\log.txt");
    EXPECT_FALSE(files.DeleteFile("C:\\TEMP\\log.txt"));
    EXPECT_THROW(files.CreateFile("C:\\TEMP\\log.txt"), EHarbex);
    out->Close();
    EXPECT_TRUE(files.DeleteFile("C:\\TEMP\\log.txt"));
}

TEST(FakeFileSystem, QuotaFillsTheDiskWithTheSystemsMessage) {
    FakePlatform fake;
    auto& files = fake.Files();
    files.AddDrive('D');
    files.SetQuota('D', 10);
    auto out = files.CreateFile("D:\\data.bin");
    out->Write("123456", 6);
    EXPECT_EQ(files.FreeSpace("D:\\"), 4u);
    try {
        // Six of the 10 bytes are used, so five more would make 11. The write is refused as a
        // whole: the file keeps its first six bytes, and the four that would have fitted are not
        // written.
        out->Write("12345", 5);
        FAIL() << "a write beyond the quota succeeded";
    } catch (const EHarbex& e) {
        EXPECT_EQ(e.Kind(), ErrorKind::InOut);
        EXPECT_EQ(e.Message(), "There is not enough space on the disk.");
    }
    out->Close();
    EXPECT_EQ(files.Content("D:\\data.bin"), "123456");
    // There is no drive E, so there is no number to give, which differs from a full disk with 0
    // bytes free.
    EXPECT_EQ(files.FreeSpace("E:\\"), std::nullopt);
}

TEST(FakeFileSystem, ScriptedReadErrorHitsOnlyReadsReachingItsOffset) {
    FakePlatform fake;
    auto& files = fake.Files();
    files.AddDrive('D');
    files.PutFile("D:\\setup.001", "0123456789");
    files.FailReadsAt("D:\\setup.001", 6);
    auto in = files.OpenRead("D:\\setup.001");
    char buffer[8];
    // Covers bytes 0 to 5 and stops just short of the scripted offset 6. The next read starts on
    // it and fails.
    EXPECT_EQ(in->Read(buffer, 6), 6u);
    EXPECT_THROW(in->Read(buffer, 1), EHarbex);
}

TEST(FakeFileSystem, TempFilesAreUniqueAndNeedTheirFolder) {
    FakePlatform fake;
    auto& files = fake.Files();
    auto first = files.CreateTempFile("C:\\TEMP", "hbx");
    // A longer prefix is cut to its first three letters, and a trailing backslash on the folder
    // makes no difference.
    auto second = files.CreateTempFile("C:\\TEMP\\", "hbxsetup");
    ASSERT_TRUE(first && second);
    EXPECT_NE(*first, *second);
    for (const auto& path : {*first, *second}) {
        ASSERT_EQ(path.size(), std::string("C:\\TEMP\\hbx0000.tmp").size()) << path;
        // The folder with its backslash takes 8 characters and the prefix 3, so the four hex
        // digits start at 11 and the extension at 15.
        EXPECT_EQ(path.substr(0, 11), "C:\\TEMP\\hbx");
        EXPECT_EQ(path.substr(15), ".tmp");
        EXPECT_EQ(path.substr(11, 4).find_first_not_of("0123456789ABCDEF"), std::string::npos) << path;
        EXPECT_EQ(files.Content(path), "");
    }
    EXPECT_EQ(files.CreateTempFile("C:\\Nowhere", "hbx"), std::nullopt);
}

TEST(FakeFileSystem, ShortPathsKeepShortNamesAndShortenLongOnes) {
    FakePlatform fake;
    auto& files = fake.Files();
    files.PutFile("C:\\Program Files\\Long Product Name\\setup.exe", "x");
    files.PutFile("C:\\Program Files\\Long Product Nomad\\a.b", "x");
    EXPECT_EQ(files.ShortPath("c:\\program files\\long product name\\SETUP.EXE"), "C:\\PROGRA~1\\LONGPR~1\\setup.exe");
    // Both product folders shorten to LONGPR, so the second gets ~2. The trailing backslash is
    // kept.
    EXPECT_EQ(files.ShortPath("C:\\Program Files\\Long Product Nomad\\"), "C:\\PROGRA~1\\LONGPR~2\\");
    // A path that does not exist comes back unchanged.
    EXPECT_EQ(files.ShortPath("C:\\Missing file.txt"), "C:\\Missing file.txt");
}

TEST(FakeFileSystem, MovingAFolderMovesItsContent) {
    FakePlatform fake;
    auto& files = fake.Files();
    files.PutFile("C:\\Old\\Sub\\f.txt", "x");
    files.MakeFolders("C:\\Other");
    ASSERT_TRUE(files.MoveFile("C:\\old", "C:\\Other\\New"));
    EXPECT_EQ(files.Content("C:\\Other\\New\\Sub\\F.TXT"), "x");
    EXPECT_FALSE(files.DirectoryExists("C:\\Old"));
    // A folder cannot be moved to a place inside itself.
    EXPECT_FALSE(files.MoveFile("C:\\Other", "C:\\Other\\New\\Inside"));
}

}  // namespace
}  // namespace harbex::platform::fake
