/*
 * Exercises the file system of the Win32 platform on the real disk: contents, dates, attributes,
 * folders, temporary names, short paths, free space and version data. Each test gets its own
 * platform and scratch folder from the fixture, so names may repeat between tests. Refusals show
 * in two ways: opening or creating a file throws EHarbex, while calls such as deleting, moving or
 * querying answer with a false or empty result.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "common/Errors.h"
#include "platform/win32/Win32Platform.h"
#include "platform/win32/probe/Win32Probe.h"
#include "ScratchFolder.h"

namespace harbex::platform::win32 {
namespace {

// 15 June 2021, 12:34:56, as a DOS date (high word) and time (low word).
constexpr std::uint32_t kJune2021 = ((((2021 - 1980) << 9) | (6 << 5) | 15) << 16) | ((12 << 11) | (34 << 5) | 28);

class FileSystemTest : public ::testing::Test {
protected:
    // Must stay the first member: files refers into the platform, and the scratch folder still
    // deletes through it when the members are destroyed in reverse order.
    std::unique_ptr<Platform> platform = CreateWin32Platform();
    FileSystem& files = platform->Files();
    ScratchFolder scratch{files};
};

TEST_F(FileSystemTest, WrittenFileReadsBackWithItsSizeAndDate) {
    auto out = files.CreateFile(scratch / "data.bin");
    // More than 16 bits can count: a size cut to 16 bits would read back as 70000 - 65536 = 4464.
    std::string data(70000, 'x');
    data[69999] = 'y';
    out->Write(data.data(), data.size());
    // Set after the last write and before Close, so the query below also proves that closing does
    // not put the current time in its place.
    EXPECT_TRUE(out->SetLastWriteDos(kJune2021));
    out->Close();

    auto info = files.Query(scratch / "data.bin");
    ASSERT_TRUE(info);
    EXPECT_FALSE(info->directory);
    EXPECT_EQ(info->size, 70000u);
    // DOS times step by two seconds. The even 56 is stored as 28, so the value comes back exactly.
    EXPECT_EQ(info->lastWriteDos, kJune2021);

    auto in = files.OpenRead(scratch / "data.bin");
    EXPECT_EQ(in->Size(), 70000u);
    // Leaves two of the 70000 bytes, the last 'x' and the 'y' at 69999, for a read that asks for
    // eight.
    in->Seek(69998);
    char tail[8] = {};
    EXPECT_EQ(in->Read(tail, sizeof(tail)), 2u);  // short only at the end
    EXPECT_EQ(std::string(tail, 2), "xy");
}

TEST_F(FileSystemTest, DateIsSetOnAnExistingFileByPath) {
    scratch.WriteFile("a.txt", "a");
    EXPECT_TRUE(files.SetLastWriteDos(scratch / "a.txt", kJune2021));
    EXPECT_EQ(files.Query(scratch / "a.txt")->lastWriteDos, kJune2021);
    // A missing file is reported as false, not thrown.
    EXPECT_FALSE(files.SetLastWriteDos(scratch / "missing.txt", kJune2021));
}

TEST_F(FileSystemTest, QueryTellsFoldersFilesAndNothing) {
    EXPECT_TRUE(files.DirectoryExists(scratch.Path()));
    // A folder exists but does not count as a file.
    EXPECT_FALSE(files.FileExists(scratch.Path()));
    EXPECT_FALSE(files.Query(scratch / "nothing"));
    EXPECT_THROW(files.OpenRead(scratch / "nothing"), EHarbex);
}

TEST_F(FileSystemTest, FoldersAreCreatedListedAndRemovedOnlyWhenEmpty) {
    ASSERT_TRUE(files.CreateDirectory(scratch / "sub"));
    // False for a folder that is already there, which lets a caller tell a folder it made from one
    // it found.
    EXPECT_FALSE(files.CreateDirectory(scratch / "sub"));
    scratch.WriteFile("sub\\inner.txt", "1");
    scratch.WriteFile("top.txt", "2");

    auto names = files.List(scratch.Path());
    // The listing order is not part of the check, so the names are sorted before comparing.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"sub", "top.txt"}));  // no "." or ".."

    // Refused while inner.txt is inside; the same call succeeds once that file is deleted.
    EXPECT_FALSE(files.RemoveDirectory(scratch / "sub"));
    EXPECT_TRUE(files.DeleteFile(scratch / "sub\\inner.txt"));
    EXPECT_TRUE(files.RemoveDirectory(scratch / "sub"));
    EXPECT_FALSE(files.DeleteFile(scratch / "sub\\inner.txt"));
}

TEST_F(FileSystemTest, CopyAndMoveReplaceTheTarget) {
    scratch.WriteFile("new.txt", "new");
    scratch.WriteFile("old.txt", "old contents");
    ASSERT_TRUE(files.CopyFile(scratch / "new.txt", scratch / "old.txt"));
    // The old contents had 12 bytes. A size of 3 shows that the target was replaced, not just
    // overwritten at its start.
    EXPECT_EQ(files.Query(scratch / "old.txt")->size, 3u);

    scratch.WriteFile("other.txt", "other!");
    ASSERT_TRUE(files.MoveFile(scratch / "other.txt", scratch / "old.txt"));
    EXPECT_FALSE(files.FileExists(scratch / "other.txt"));
    // The 6 bytes of "other!" tell the moved file from the 3-byte copy that was here before.
    EXPECT_EQ(files.Query(scratch / "old.txt")->size, 6u);
    // The first move took the source away, so repeating it has nothing to move.
    EXPECT_FALSE(files.MoveFile(scratch / "other.txt", scratch / "old.txt"));
}

TEST_F(FileSystemTest, ReadOnlyFileRefusesWritingUntilCleared) {
    scratch.WriteFile("ro.txt", "keep");
    ASSERT_TRUE(files.SetReadOnly(scratch / "ro.txt", true));
    EXPECT_TRUE(files.Query(scratch / "ro.txt")->readOnly);
    // The size check below shows that the refused call did not empty the file first.
    EXPECT_THROW(files.CreateFile(scratch / "ro.txt"), EHarbex);
    EXPECT_FALSE(files.SetLastWriteDos(scratch / "ro.txt", kJune2021));
    EXPECT_EQ(files.Query(scratch / "ro.txt")->size, 4u);  // nothing lost

    // Clearing the attribute is enough to make the file writable again, as the last line of the
    // test shows.
    ASSERT_TRUE(files.SetReadOnly(scratch / "ro.txt", false));
    EXPECT_FALSE(files.Query(scratch / "ro.txt")->readOnly);
    EXPECT_NO_THROW(files.CreateFile(scratch / "ro.txt"));
}

TEST_F(FileSystemTest, FileHeldWithoutSharingCannotBeWrittenOrDeleted) {
    scratch.WriteFile("busy.exe", "running");
    // A local of the test body, so it is destroyed before the fixture's scratch folder tries to
    // delete the file.
    probe::ExclusiveHold hold(scratch / "busy.exe");
    ASSERT_TRUE(hold.Held());
    // Caught by hand rather than with EXPECT_THROW, because the kind and the file name in the
    // message are checked too.
    try {
        files.CreateFile(scratch / "busy.exe");
        FAIL() << "opened a file that another party holds";
    } catch (const EHarbex& error) {
        EXPECT_EQ(error.Kind(), ErrorKind::InOut);
        EXPECT_NE(error.Message().find("busy.exe"), std::string::npos) << error.Message();
    }
    // These two report the sharing conflict as false, where CreateFile throws.
    EXPECT_FALSE(files.DeleteFile(scratch / "busy.exe"));
    EXPECT_FALSE(files.SetLastWriteDos(scratch / "busy.exe", kJune2021));
}

TEST_F(FileSystemTest, TempFilesAreNewEmptyFilesNamedPrefixHexDotTmp) {
    auto first = files.CreateTempFile(scratch.Path(), "hbx");
    auto second = files.CreateTempFile(scratch.Path(), "hbx");
    ASSERT_TRUE(first && second);
    // The first file still exists at the second call, so the same folder and prefix must lead to
    // another name.
    EXPECT_NE(*first, *second);
    for (const auto& path : {*first, *second}) {
        std::string name = path.substr(path.find_last_of('\\') + 1);
        // hbx, the system's counter in up to four hexadecimal digits, .tmp
        ASSERT_GE(name.size(), 8u) << name;
        ASSERT_LE(name.size(), 11u) << name;
        EXPECT_EQ(name.substr(0, 3), "hbx");
        EXPECT_EQ(name.substr(name.size() - 4), ".tmp");
        // Taking 7 off the length leaves the digits between the 3-letter prefix and the
        // 4-character ending: hbx1A2B.tmp has 11 characters, so 4 are checked from index 3.
        EXPECT_EQ(name.substr(3, name.size() - 7).find_first_not_of("0123456789ABCDEFabcdef"), std::string::npos)
            << name;
        EXPECT_EQ(files.Query(path)->size, 0u);
    }
    // A missing folder gives an empty result and is not created.
    EXPECT_FALSE(files.CreateTempFile(scratch / "missing", "hbx"));
}

TEST_F(FileSystemTest, TempPathEndsInABackslashAndExists) {
    std::string temp = files.TempPath();
    ASSERT_FALSE(temp.empty());
    EXPECT_EQ(temp.back(), '\\');
    EXPECT_TRUE(files.DirectoryExists(temp));
}

TEST_F(FileSystemTest, ShortPathOfALongNameIsAnotherNameOfTheSameFile) {
    ASSERT_TRUE(files.CreateDirectory(scratch / "A Long Folder Name"));
    scratch.WriteFile("A Long Folder Name\\Some long file name.text", "12345");
    std::string shortPath = files.ShortPath(scratch / "A Long Folder Name\\Some long file name.text");
    std::string shortName = shortPath.substr(shortPath.find_last_of('\\') + 1);
    // At most 8 characters, a dot and 3 more make 12.
    EXPECT_LE(shortName.size(), 12u) << shortPath;
    // Searches the whole path, so the folder's long name must have been shortened as well as the
    // file's.
    EXPECT_EQ(shortPath.find(' '), std::string::npos) << shortPath;
    // The 5 bytes written under the long name are found through the short one.
    EXPECT_EQ(files.Query(shortPath)->size, 5u);

    // A file that does not exist has no short name, and the path comes back unchanged.
    EXPECT_EQ(files.ShortPath(scratch / "absent file.txt"), scratch / "absent file.txt");
}

TEST_F(FileSystemTest, FreeSpaceOfTheTempDrive) {
    // The first three characters are the root when the path starts with a drive letter, as in C:\.
    std::string root = files.TempPath().substr(0, 3);
    auto free = files.FreeSpace(root);
    ASSERT_TRUE(free);
    EXPECT_GT(*free, 0u);
    EXPECT_FALSE(files.FreeSpace("Q:\\no such drive\\"));
}

TEST_F(FileSystemTest, FileVersionOfASystemLibraryAndOfAPlainFile) {
    std::string kernel = platform->Sys().SystemDirectory() + "\\kernel32.dll";
    auto version = files.FileVersion(kernel);
    ASSERT_TRUE(version) << kernel;
    // The high 16 bits of ms hold the major number: 0x000A0000 >> 16 is 10.
    EXPECT_GE(version->ms >> 16, 4u);  // major version

    scratch.WriteFile("plain.txt", "no resources here");
    // A file without version data and a missing file give the same empty result.
    EXPECT_FALSE(files.FileVersion(scratch / "plain.txt"));
    EXPECT_FALSE(files.FileVersion(scratch / "missing.dll"));
}

}  // namespace
}  // namespace harbex::platform::win32
