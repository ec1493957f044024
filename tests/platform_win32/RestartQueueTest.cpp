#include <gtest/gtest.h>

#include "platform/win32/Win32Platform.h"
#include "ScratchFolder.h"

namespace harbex::platform::win32 {
namespace {

const char* const kSessionManager = "System\\CurrentControlSet\\Control\\Session Manager";

class RestartQueueTest : public ::testing::Test {
protected:
    // The pending list is machine-wide: leave it as it was found, so that
    // the next start of the prefix has nothing of ours to do.
    void SetUp() override { saved = Reg().ReadValue(RegRoot::LocalMachine, kSessionManager, kPending); }
    void TearDown() override {
        if (saved) Reg().WriteValue(RegRoot::LocalMachine, kSessionManager, kPending, *saved);
        else Reg().DeleteValue(RegRoot::LocalMachine, kSessionManager, kPending);
    }
    Registry& Reg() { return platform->Reg(); }

    static constexpr const char* kPending = "PendingFileRenameOperations";
    std::unique_ptr<Platform> platform = CreateWin32Platform();
    // Declared after the platform, whose file system it still uses while being destroyed.
    ScratchFolder scratch{platform->Files()};
    std::optional<RegValue> saved;
};

// The pending renames: pairs of zero-terminated names, the target empty for
// a deletion.
std::string PendingRenames(Registry& reg) {
    auto value = reg.ReadValue(RegRoot::LocalMachine, kSessionManager, "PendingFileRenameOperations");
    // An absent value counts as an empty list, so the searches in it simply find nothing.
    return value ? value->data : std::string();
}

TEST_F(RestartQueueTest, DelayedMoveAndDeleteAreRecordedForTheSystem) {
    scratch.WriteFile("new.tmp", "n");
    scratch.WriteFile("gone.txt", "g");
    ASSERT_TRUE(platform->Restart().MoveAtRestart(scratch / "new.tmp", scratch / "target.exe"));
    ASSERT_TRUE(platform->Restart().MoveAtRestart(scratch / "gone.txt", ""));

    std::string pending = PendingRenames(platform->Reg());
    // The zero is added as a counted string, because a "\0" literal would append nothing. The "!"
    // before the target lets the move replace an existing file.
    std::string move = "\\??\\" + (scratch / "new.tmp") + std::string(1, '\0') + "!\\??\\" + (scratch / "target.exe");
    // The first zero ends the name, the second is the empty target that makes the entry a
    // deletion.
    std::string remove = "\\??\\" + (scratch / "gone.txt") + std::string(2, '\0');
    // Searched for instead of compared whole, since the list may already hold entries that are not
    // from this test.
    EXPECT_NE(pending.find(move), std::string::npos);
    EXPECT_NE(pending.find(remove), std::string::npos);
}

TEST_F(RestartQueueTest, CancelledDeletionsLeaveTheOtherEntries) {
    RestartQueue& restart = platform->Restart();
    // Starts from no list, so that the exact comparisons below hold; TearDown restores the saved
    // one.
    Reg().DeleteValue(RegRoot::LocalMachine, kSessionManager, kPending);
    for (const char* name : {"new.tmp", "gone.txt", "kept.txt"}) scratch.WriteFile(name, "x");
    ASSERT_TRUE(restart.MoveAtRestart(scratch / "gone.txt", ""));
    ASSERT_TRUE(restart.MoveAtRestart(scratch / "new.tmp", scratch / "target.exe"));
    ASSERT_TRUE(restart.MoveAtRestart(scratch / "kept.txt", ""));
    EXPECT_EQ(restart.PendingDeletions(), (std::vector<std::string>{scratch / "gone.txt", scratch / "kept.txt"}));

    // target.exe is the target of a move, not a deletion, so naming it here must leave that move
    // in place.
    ASSERT_TRUE(restart.CancelDeletions({scratch / "gone.txt", scratch / "target.exe"}));
    EXPECT_EQ(restart.PendingDeletions(), std::vector<std::string>{scratch / "kept.txt"});
    const std::string move = "\\??\\" + (scratch / "new.tmp") + '\0' + "!\\??\\" + (scratch / "target.exe") + '\0';
    // Three zeros: the end of the name, the empty target and the end of the whole list.
    EXPECT_EQ(PendingRenames(Reg()), move + "\\??\\" + (scratch / "kept.txt") + std::string(3, '\0'));

    // With its last entry gone, so is the list.
    Reg().DeleteValue(RegRoot::LocalMachine, kSessionManager, kPending);
    ASSERT_TRUE(restart.MoveAtRestart(scratch / "kept.txt", ""));
    ASSERT_TRUE(restart.CancelDeletions(restart.PendingDeletions()));
    EXPECT_FALSE(Reg().ReadValue(RegRoot::LocalMachine, kSessionManager, kPending));
}

TEST_F(RestartQueueTest, ProfileSectionRoundTripKeepsRepeatedKeys) {
    RestartQueue& restart = platform->Restart();
    std::string ini = scratch / "wininit.ini";
    EXPECT_EQ(restart.ReadSection(ini, "Rename", 28672), "");

    ASSERT_TRUE(restart.WriteString(ini, "Rename", "NUL", "C:\\OLD~1.TXT"));
    EXPECT_EQ(restart.ReadSection(ini, "Rename", 28672), "NUL=C:\\OLD~1.TXT");

    std::string lines =
        std::string("NUL=C:\\OLD~1.TXT") + '\0' + "NUL=C:\\OTHER.TXT" + '\0' + "C:\\APP.EXE=C:\\HBX1.TMP";
    ASSERT_TRUE(restart.WriteSection(ini, "Rename", lines));
    EXPECT_EQ(restart.ReadSection(ini, "Rename", 28672), lines);
}

TEST_F(RestartQueueTest, SectionLargerThanTheBufferIsCutInsideIt) {
    RestartQueue& restart = platform->Restart();
    std::string ini = scratch / "wininit.ini";
    ASSERT_TRUE(restart.WriteString(ini, "Rename", "NUL", std::string(100, 'x')));
    std::string cut = restart.ReadSection(ini, "Rename", 20);
    // The system ends a section with two zeros, so a buffer of 20 has room for 18 characters of
    // the 104-character line.
    EXPECT_LE(cut.size(), 18u);
    EXPECT_EQ(cut.substr(0, 4), "NUL=");
}

// The 9x family's list is WININIT.INI in the Windows folder: only the
// pairs asked for go, each once; its other lines stay. The file is the
// prefix's own, so it is put back as it was.
TEST_F(RestartQueueTest, CancelledMovesLeaveWininitsOtherLines) {
    RestartQueue& restart = platform->Restart();
    const std::string ini = platform->Sys().WindowsDirectory() + "\\WININIT.INI";
    const bool existed = platform->Files().FileExists(ini);
    const std::string before = restart.ReadSection(ini, "Rename", 28672);
    const std::string lines = std::string("NUL=C:\\OLD~1.TXT") + '\0' + "C:\\APP\\APP.EXE=C:\\APP\\HBX1.TMP" + '\0' +
                              "C:\\APP\\APP.EXE=C:\\OTHER.TMP" + '\0' + "c:\\app\\app.exe=c:\\app\\hbx1.tmp";
    ASSERT_TRUE(restart.WriteSection(ini, "Rename", lines));
    EXPECT_TRUE(restart.CancelMoves({{"C:\\APP\\HBX1.TMP", "C:\\APP\\APP.EXE"}}));
    const std::string after = restart.ReadSection(ini, "Rename", 28672);
    if (existed) restart.WriteSection(ini, "Rename", before);
    else platform->Files().DeleteFile(ini);
    EXPECT_EQ(after, std::string("NUL=C:\\OLD~1.TXT") + '\0' + "C:\\APP\\APP.EXE=C:\\OTHER.TMP" + '\0' +
                         "c:\\app\\app.exe=c:\\app\\hbx1.tmp");
}

}  // namespace
}  // namespace harbex::platform::win32
