#include "package/extraction/ScheduleAtRestart.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "common/Errors.h"
#include "ExtractionFixture.h"
#include "common/ZeroSeparated.h"
#include "package/extraction/ScheduledDeletions.h"

namespace harbex::package::testing {
namespace {

using platform::OsFamily;
using platform::fake::DelayedMove;

class ScheduleTest : public ExtractionTest {
protected:
    // The "Rename" section's lines, however the platform ends the last one.
    std::vector<std::string> RenameLines() {
        // A megabyte of buffer keeps this read from being cut short itself, even with the thousand
        // lines of a test below.
        return SplitAtZeros(restart.ReadSection(context.WininitPath, "Rename", 1 << 20));
    }

    ScheduleTest() {
        files.MakeFolders("C:\\Program Files\\Harbex Tool");
        files.PutFile(kTarget, "old");
        // Held open, the target can be neither deleted nor replaced, so the tests take the
        // scheduled path unless they release it.
        files.HoldOpen(kTarget);
    }
    static constexpr const char* kTarget = "C:\\Program Files\\Harbex Tool\\toolkit.dll";
};

TEST_F(ScheduleTest, ReplaceOnTheNtFamilyUsesTheDelayedMoveWithShortPaths) {
    std::string replacement = ScheduleReplace(context, kTarget);
    EXPECT_EQ(replacement.rfind("C:\\Program Files\\Harbex Tool\\hbx", 0), 0u) << replacement;
    EXPECT_EQ(replacement.size() - replacement.rfind('\\'), 12u) << "\\hbxXXXX.tmp";
    // The file is still empty here; the caller writes the new content to the returned path before
    // the restart.
    EXPECT_EQ(files.Content(replacement), "");
    ASSERT_EQ(restart.Moves().size(), 1u);
    EXPECT_EQ(restart.Moves()[0], (DelayedMove{files.ShortPath(replacement), files.ShortPath(kTarget)}));
    EXPECT_NE(restart.Moves()[0].to, kTarget) << "the short form, not the long one";
    EXPECT_EQ(context.FinishFlags & kFinishRestartNeeded, kFinishRestartNeeded);
    EXPECT_EQ(files.Content(kTarget), "old");
}

TEST_F(ScheduleTest, ReplaceOnThe9xFamilyWritesARenameEntry) {
    family = OsFamily::Win9x;
    std::string replacement = ScheduleReplace(context, kTarget);
    EXPECT_TRUE(restart.Moves().empty());
    EXPECT_NE(Wininit().find("[Rename]"), std::string::npos) << Wininit();
    EXPECT_NE(Wininit().find(files.ShortPath(kTarget) + "=" + files.ShortPath(replacement)), std::string::npos)
        << Wininit();
    EXPECT_TRUE(context.FinishFlags & kFinishRestartNeeded);
}

TEST_F(ScheduleTest, ReplaceThatCannotBeScheduledAnywhereIsAWriteErrorAndLeavesNoFile) {
    family = OsFamily::Win9x;
    files.MakeFolders(context.WininitPath);  // a folder where WININIT.INI should be: nothing can write it
    try {
        ScheduleReplace(context, kTarget);
        FAIL() << "reported as scheduled";
    } catch (const EHarbex& e) {
        EXPECT_EQ(e.Message(), std::string(kTarget) + " could not be written.\r\rSetup cannot go on.");
    }
    // The file made for the replacement must be gone and no restart asked for, since no entry
    // exists that would move it.
    EXPECT_EQ(files.List("C:\\Program Files\\Harbex Tool"), std::vector<std::string>{"toolkit.dll"});
    EXPECT_EQ(context.FinishFlags, 0);
}

TEST_F(ScheduleTest, DeleteRemovesTheFileAndItsEmptiedFolders) {
    files.Release(kTarget);
    // Keeps Program Files from becoming empty; without it the climb through emptied folders would
    // remove that one as well.
    files.PutFile("C:\\Program Files\\other.txt", "stays");
    EXPECT_TRUE(DeleteOrSchedule(context, kTarget));
    EXPECT_FALSE(files.Query("C:\\Program Files\\Harbex Tool"));
    EXPECT_TRUE(files.DirectoryExists("C:\\Program Files"));
    EXPECT_TRUE(restart.Moves().empty());
}

TEST_F(ScheduleTest, DeleteOfAMissingFileDoesNothing) {
    files.ResetCounters();
    EXPECT_TRUE(DeleteOrSchedule(context, "C:\\Program Files\\Harbex Tool\\gone.txt"));
    EXPECT_EQ(files.counters.deletes, 0);
    EXPECT_TRUE(restart.Moves().empty());
}

TEST_F(ScheduleTest, DeleteOfAFileInUseOnTheNtFamilyIsADelayedMoveWithoutTarget) {
    EXPECT_TRUE(DeleteOrSchedule(context, kTarget));
    // An empty destination in a delayed move means deletion. The call returns true although the
    // file is still there.
    EXPECT_EQ(restart.Moves(), (std::vector<DelayedMove>{{files.ShortPath(kTarget), ""}}));
    EXPECT_EQ(files.Content(kTarget), "old");
}

TEST_F(ScheduleTest, DeletesOnThe9xFamilyAddNulLinesKeepingEveryEntry) {
    family = OsFamily::Win9x;
    const std::string second = "C:\\Program Files\\Harbex Tool\\second.dll";
    files.PutFile(second, "2");
    files.HoldOpen(second);
    EXPECT_TRUE(DeleteOrSchedule(context, kTarget));
    files.PutFile("C:\\TEMP\\A.TMP", "");
    restart.WriteString(context.WininitPath, "Rename", "C:\\APP.EXE", "C:\\TEMP\\A.TMP");
    EXPECT_TRUE(DeleteOrSchedule(context, second));

    EXPECT_EQ(RenameLines(), (std::vector<std::string>{"NUL=" + files.ShortPath(kTarget), "C:\\APP.EXE=C:\\TEMP\\A.TMP",
                                                       "NUL=" + files.ShortPath(second)}));
}

TEST_F(ScheduleTest, AFullRenameSectionIsNeverCutShort) {
    family = OsFamily::Win9x;
    const std::string line = "NUL=C:\\OLD\\FILE0000.DLL\r\n";  // 23 characters and a zero in the buffer
    // 1,194 entries fill 28,656 bytes: the new line does not fit. 1,300 do not
    // even fit the buffer themselves, and the read comes back cut short.
    for (int entries : {1194, 1300}) {
        SCOPED_TRACE(entries);
        std::string ini = "[Rename]\r\n";
        for (int i = 0; i < entries; ++i) ini += line;
        files.PutFile(context.WininitPath, ini);
        // The refusal is reported as false and the file stays the same byte for byte: writing back
        // a shortened read would lose other programs' entries.
        EXPECT_FALSE(DeleteOrSchedule(context, kTarget));
        EXPECT_EQ(Wininit(), ini);
    }

    // With room for the new line it goes in after the others.
    std::string roomy = "[Rename]\r\n";
    // 1,000 entries take 24,000 bytes, 4,656 less than the smaller of the failing cases.
    for (int i = 0; i < 1000; ++i) roomy += line;
    files.PutFile(context.WininitPath, roomy);
    EXPECT_TRUE(DeleteOrSchedule(context, kTarget));
    auto lines = RenameLines();
    ASSERT_EQ(lines.size(), 1001u);
    EXPECT_EQ(lines.front(), "NUL=C:\\OLD\\FILE0000.DLL");
    EXPECT_EQ(lines.back(), "NUL=" + files.ShortPath(kTarget));
}

// An earlier removal could not delete two files in use and left them to the
// restart; this run installs one of them again.
class ScheduledDeletionsTest : public ExtractionTest {
protected:
    // Each file is released after scheduling, so it is still on the disk with its entry pending
    // when the test starts.
    void LeaveBothToTheRestart() {
        files.MakeFolders("C:\\Program Files\\Harbex Tool");
        for (const char* path : {kUninstaller, kOther}) {
            files.PutFile(path, "old");
            files.HoldOpen(path);
            ASSERT_TRUE(DeleteOrSchedule(context, path));
            files.Release(path);
        }
    }
    // Joins both lists, so that one comparison serves either family. The four characters cut off
    // are NUL=.
    std::vector<std::string> Pending() {
        std::vector<std::string> paths = restart.PendingDeletions();
        for (const auto& line : SplitAtZeros(ReadRenameSection(context)))
            if (line.rfind("NUL=", 0) == 0) paths.push_back(line.substr(4));
        return paths;
    }
    // The lists hold short paths; the run knows the long ones.
    static constexpr const char* kUninstaller = "C:\\Program Files\\Harbex Tool\\Harbex Uninstaller.exe";
    static constexpr const char* kOther = "C:\\Program Files\\Harbex Tool\\Other.dll";
};

TEST_F(ScheduledDeletionsTest, AFileInstalledAgainIsTakenOffTheRestartListsAndNothingElse) {
    for (OsFamily f : {OsFamily::WinNT, OsFamily::Win9x}) {
        SCOPED_TRACE(f == OsFamily::WinNT ? "NT: the delayed moves" : "9x: WININIT.INI");
        family = f;
        files.DeleteFile(context.WininitPath);
        // The NT round leaves Other.dll among the delayed moves; without this the 9x round would
        // count it too.
        restart.CancelDeletions(restart.PendingDeletions());
        LeaveBothToTheRestart();
        // An entry that replaces a file stays whatever happens.
        files.PutFile("C:\\TEMP\\A.TMP", "");
        if (f == OsFamily::Win9x) restart.WriteString(context.WininitPath, "Rename", "C:\\APP.EXE", "C:\\TEMP\\A.TMP");
        ASSERT_EQ(Pending(), (std::vector<std::string>{files.ShortPath(kUninstaller), files.ShortPath(kOther)}));

        ScheduledDeletions deletions(context);
        // This path is in neither list, so it must change nothing. The next call gives a listed
        // file in another letter case and as a long path, while its entry is a short one.
        deletions.Keep("C:\\Program Files\\Harbex Tool\\Elsewhere.dll");
        deletions.Keep("c:\\program files\\harbex tool\\HARBEX UNINSTALLER.EXE");
        EXPECT_EQ(Pending(), std::vector<std::string>{files.ShortPath(kOther)});
        if (f == OsFamily::Win9x) {
            EXPECT_NE(Wininit().find("C:\\APP.EXE=C:\\TEMP\\A.TMP"), std::string::npos);
        }
    }
}

TEST_F(ScheduledDeletionsTest, AListThatCannotBeWrittenStaysAsItWas) {
    LeaveBothToTheRestart();
    // Set once both entries are in, so that it is the rewriting of the list that fails. Keep does
    // not throw, and both entries stay.
    restart.SetMoveAtRestartFails(true);
    ScheduledDeletions deletions(context);
    deletions.Keep(kUninstaller);
    EXPECT_EQ(restart.Moves().size(), 2u);
}

}  // namespace
}  // namespace harbex::package::testing
