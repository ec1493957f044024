// What a transactional run changes through the platform, given back by
// RollBack or kept by Commit.
#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

#include "common/ZeroSeparated.h"
#include "engine/JournalingPlatform.h"
#include "platform/fake/FakePlatform.h"

namespace harbex::engine {
namespace {

using platform::RegRoot;

// Drives file, registry and restart-list changes through a JournalingPlatform laid over a fake
// machine, and checks what RollBack gives back, what Commit keeps and what recovery does with a
// journal left on disk. The fixture fills the fake, then takes a snapshot of files and registry
// values for later comparison; Change makes one fixed set of changes on whatever platform it is
// given. A change made through the journaling platform belongs to the run, one made directly on
// the fake stands for another program or the user. Recording needs Begin first, and after Commit
// nothing more is recorded.
class JournalingPlatformTest : public ::testing::Test {
protected:
    // The starting state goes straight into the fake, so no journal sees it. The two snapshots
    // must come last: anything added after them would look like a change the run failed to give
    // back.
    JournalingPlatformTest() {
        fake.Files().PutFile("C:\\App\\kept.txt", "kept");
        fake.Files().PutFile("C:\\App\\replaced.txt", "old replaced");
        fake.Files().PutFile("C:\\App\\deleted.txt", "old deleted");
        fake.Files().PutFile("C:\\App\\rewritten.txt", "old rewritten");
        fake.Reg().WriteString(RegRoot::LocalMachine, "Software\\Tidy", "Changed", "old");
        fake.Reg().WriteString(RegRoot::LocalMachine, "Software\\Tidy", "Deleted", "old");
        fake.Reg().WriteString(RegRoot::LocalMachine, "Software\\Tidy\\Tree", "A", "a");
        fake.Reg().WriteString(RegRoot::LocalMachine, "Software\\Tidy\\Tree\\Sub", "B", "b");
        // A 64-bit product's keys, apart from the 32-bit ones.
        fake.Reg().View64().WriteString(RegRoot::LocalMachine, "Software\\Tidy", "Changed", "old 64");
        // The same key and value names as in the 32-bit view, but other contents. An undo that
        // mixed up the two views would leave "a" where "a 64" belongs, and the dump would differ.
        fake.Reg().View64().WriteString(RegRoot::LocalMachine, "Software\\Tidy\\Tree", "A", "a 64");
        files0 = Files();
        values0 = fake.Reg().Dump();
    }

    // Every file with its content.
    std::vector<std::string> Files() {
        std::vector<std::string> out;
        // A path without content is shown as "(folder)", so a folder left behind or lost makes two
        // lists differ just as a file does.
        for (const std::string& path : fake.Files().AllPaths())
            out.push_back(path + "=" + fake.Files().Content(path).value_or("(folder)"));
        return out;
    }

    // What a run does: each kind of change once.
    void Change(platform::Platform& on) {
        // The ASSERT macros below return from Change only, not from the test that called it; the
        // checks after the call still run.
        auto& files = on.Files();
        auto& reg = on.Reg();
        // The folder is made before the file in it, so the undo has to take the file away before
        // the folder can go.
        files.CreateDirectory("C:\\App\\New");
        files.CreateNewFile("C:\\App\\New\\new.txt")->Write("new", 3);
        // A replacement in three steps: a temporary file in the target's own folder, its new
        // content, then a move over the existing file. Undoing it must bring back "old replaced"
        // and leave no temporary file.
        auto temp = files.CreateTempFile("C:\\App", "hbx");
        ASSERT_TRUE(temp);
        files.CreateFile(*temp)->Write("new replaced", 12);
        ASSERT_TRUE(files.MoveFile(*temp, "C:\\App\\replaced.txt"));
        ASSERT_TRUE(files.DeleteFile("C:\\App\\deleted.txt"));
        // Overwrites in place, without a move: the old content has to be saved before the file is
        // opened for writing, since opening it is already part of the change.
        files.CreateFile("C:\\App\\rewritten.txt")->Write("new", 3);
        reg.WriteString(RegRoot::LocalMachine, "Software\\Tidy", "Changed", "new");
        reg.DeleteValue(RegRoot::LocalMachine, "Software\\Tidy", "Deleted");
        // Neither Made nor Deeper exists yet, so this one write creates two levels of keys besides
        // the value.
        reg.WriteString(RegRoot::LocalMachine, "Software\\Tidy\\Made\\Deeper", "V", "new");
        // Deletes a key with a subkey, then writes the same value name under it again. The undo
        // has to work backwards: first the rewritten "A" goes, then "a" and the value "b" in Sub
        // come back. In the other order the old "A" would be lost again.
        reg.DeleteKey(RegRoot::LocalMachine, "Software\\Tidy\\Tree");
        reg.WriteString(RegRoot::LocalMachine, "Software\\Tidy\\Tree", "A", "rewritten after the deletion");
        auto& reg64 = reg.View64();
        // The 64-bit view gets its own change, creation and deletion. Its Tree is not written
        // again, so a deletion with nothing after it is covered too.
        reg64.WriteString(RegRoot::LocalMachine, "Software\\Tidy", "Changed", "new 64");
        reg64.WriteString(RegRoot::LocalMachine, "Software\\Tidy\\Made64", "V", "new 64");
        reg64.DeleteKey(RegRoot::LocalMachine, "Software\\Tidy\\Tree");
    }

    // Must stay declared before journaling, which is constructed from it; members are built in
    // this order and destroyed in the reverse one.
    platform::fake::FakePlatform fake;
    JournalingPlatform journaling{fake};
    std::vector<std::string> files0, values0;
};

TEST_F(JournalingPlatformTest, RollBackGivesEveryChangeBack) {
    journaling.Journal().Begin();
    Change(journaling);
    // Makes sure that Change did something; otherwise the comparisons after the roll-back would
    // hold even if nothing had been recorded.
    EXPECT_NE(Files(), files0);
    // RollBack returns a line for what it could not give back, so an empty list means that all was
    // restored.
    EXPECT_TRUE(journaling.Journal().RollBack().empty());
    EXPECT_EQ(Files(), files0);
    // The dump covers both registry views, so the 64-bit changes are compared here as well.
    EXPECT_EQ(fake.Reg().Dump(), values0);
}

TEST_F(JournalingPlatformTest, CommitKeepsTheChangesAndNothingAside) {
    journaling.Journal().Begin();
    Change(journaling);
    journaling.Journal().Commit();
    EXPECT_EQ(fake.Files().Content("C:\\App\\replaced.txt"), std::optional<std::string>("new replaced"));
    EXPECT_FALSE(fake.Files().FileExists("C:\\App\\deleted.txt"));
    // Previous versions wait under names with this marker while the run is open. After Commit no
    // path may carry it, or the run would leave its saved copies on the machine.
    for (const std::string& path : fake.Files().AllPaths())
        EXPECT_EQ(path.find(".hbx-rollback"), std::string::npos) << path;
    // After the run, nothing is recorded: a later roll-back changes nothing.
    journaling.Files().DeleteFile("C:\\App\\kept.txt");
    // The deletion above came after Commit, so there is nothing to undo: the list is empty and the
    // file stays deleted.
    EXPECT_TRUE(journaling.Journal().RollBack().empty());
    EXPECT_FALSE(fake.Files().FileExists("C:\\App\\kept.txt"));
}

TEST_F(JournalingPlatformTest, AFolderEmptiedByTheRunGoesWhenItCommits) {
    fake.Files().PutFile("C:\\App\\Old\\Deeper\\obsolete.txt", "obsolete");
    journaling.Journal().Begin();
    ASSERT_TRUE(journaling.Files().DeleteFile("C:\\App\\Old\\Deeper\\obsolete.txt"));
    // As the run removes the folders a deletion empties: here they still
    // hold the file waiting aside.
    EXPECT_FALSE(journaling.Files().RemoveDirectory("C:\\App\\Old\\Deeper"));
    // Commit drops the file waiting aside and then the folders this leaves empty. Only Deeper was
    // asked for, yet its parent Old goes too; C:\App stays because it still holds files.
    journaling.Journal().Commit();
    EXPECT_FALSE(fake.Files().DirectoryExists("C:\\App\\Old"));
    EXPECT_TRUE(fake.Files().FileExists("C:\\App\\kept.txt"));
}

TEST_F(JournalingPlatformTest, AChangeThatFailsLeavesTheFileInItsPlace) {
    journaling.Journal().Begin();
    // The source is missing: the move fails, and the target is where it was.
    EXPECT_FALSE(journaling.Files().MoveFile("C:\\App\\missing.txt", "C:\\App\\replaced.txt"));
    // Looked at before the roll-back: a target moved aside for the replacement has to be back as
    // soon as the move fails, not only when the run ends.
    EXPECT_EQ(fake.Files().Content("C:\\App\\replaced.txt"), std::optional<std::string>("old replaced"));
    EXPECT_EQ(Files(), files0);
    // The failed move must not leave an entry behind that would disturb the target now; the list
    // is compared once more afterwards.
    journaling.Journal().RollBack();
    EXPECT_EQ(Files(), files0);
}

TEST_F(JournalingPlatformTest, WhatOthersPutInAKeyOrFolderOfTheRunStays) {
    journaling.Journal().Begin();
    journaling.Files().CreateDirectory("C:\\App\\New");
    journaling.Reg().CreateKey(RegRoot::LocalMachine, "Software\\Made");
    // Another program meanwhile, not through the run.
    fake.Files().PutFile("C:\\App\\New\\theirs.txt", "theirs");
    fake.Reg().WriteString(RegRoot::LocalMachine, "Software\\Made", "Theirs", "x");
    // The folder and the key were both made by the run, but each now holds something foreign, so
    // neither may be removed. Only the folder is reported; the key stays without a line, which is
    // why one entry is expected below.
    const std::vector<std::string> left = journaling.Journal().RollBack();
    EXPECT_EQ(fake.Files().Content("C:\\App\\New\\theirs.txt"), std::optional<std::string>("theirs"));
    EXPECT_EQ(fake.Reg().ReadString(RegRoot::LocalMachine, "Software\\Made", "Theirs"),
              std::optional<std::string>("x"));
    ASSERT_EQ(left.size(), 1u);
    EXPECT_NE(left[0].find("C:\\App\\New"), std::string::npos) << left[0];
}

TEST_F(JournalingPlatformTest, AFileChangedSinceTheRunWroteItIsKeptAndNamed) {
    journaling.Journal().Begin();
    auto created = journaling.Files().CreateNewFile("C:\\App\\notes.txt");
    created->Write("run", 3);
    // Both files are closed before the user's edits, so that the edits come after the run's last
    // write and the content differs from what the run left.
    created->Close();
    auto rewritten = journaling.Files().CreateFile("C:\\App\\rewritten.txt");
    rewritten->Write("run", 3);
    rewritten->Close();
    // The user edits both before the run ends.
    fake.Files().PutFile("C:\\App\\notes.txt", "the user's notes");
    fake.Files().PutFile("C:\\App\\rewritten.txt", "the user's text");
    const std::vector<std::string> left = journaling.Journal().RollBack();
    EXPECT_EQ(fake.Files().Content("C:\\App\\notes.txt"), std::optional<std::string>("the user's notes"));
    EXPECT_EQ(fake.Files().Content("C:\\App\\rewritten.txt"), std::optional<std::string>("the user's text"));
    ASSERT_EQ(left.size(), 2u);
    // rewritten.txt comes first although notes.txt was changed first: the roll-back goes from the
    // last change to the first, and its messages follow that order.
    EXPECT_NE(left[0].find("C:\\App\\rewritten.txt (changed since"), std::string::npos) << left[0];
    EXPECT_NE(left[1].find("C:\\App\\notes.txt (changed since"), std::string::npos) << left[1];
    // The previous file is not lost either: it waits where the message says.
    const std::string saved = left[0].substr(left[0].find("waits in ") + 9);
    EXPECT_EQ(fake.Files().Content(saved.substr(0, saved.size() - 1)), std::optional<std::string>("old rewritten"));
}

TEST_F(JournalingPlatformTest, AReplacementAtTheRestartIsWithdrawn) {
    // Both rounds share one fixture, so each has to leave the restart list empty for the next.
    for (const bool listWritable : {true, false}) {
        SCOPED_TRACE(listWritable);
        journaling.Journal().Begin();
        ASSERT_TRUE(journaling.Restart().MoveAtRestart("C:\\App\\HBX1.tmp", "C:\\App\\replaced.txt"));
        // Not the run's change: an earlier deletion, and one the run asks for.
        fake.Restart().MoveAtRestart("C:\\Old\\theirs.tmp", "");
        ASSERT_TRUE(journaling.Restart().MoveAtRestart("C:\\App\\stale.tmp", ""));
        // Set only now, after the entries were added: in the second round adding them succeeds and
        // it is the withdrawal that fails.
        fake.Restart().SetMoveAtRestartFails(!listWritable);
        const std::vector<std::string> left = journaling.Journal().RollBack();
        fake.Restart().SetMoveAtRestartFails(false);
        std::vector<std::string> moves;
        // A deletion has an empty target and so ends in ">", as in "C:\Old\theirs.tmp>"; a
        // replacement has a path on both sides.
        for (const auto& move : fake.Restart().Moves()) moves.push_back(move.from + ">" + move.to);
        if (listWritable) {
            EXPECT_TRUE(left.empty());
            // Only the replacement is withdrawn. Both deletions stay, the run's own of stale.tmp
            // included.
            EXPECT_EQ(moves, (std::vector<std::string>{"C:\\Old\\theirs.tmp>", "C:\\App\\stale.tmp>"}));
        } else {
            ASSERT_EQ(left.size(), 1u);
            // The message names the target, the file that will still be replaced, not the
            // temporary source.
            EXPECT_EQ(left[0], "C:\\App\\replaced.txt (replaced at the next restart)");
        }
        // In the first round the replacement is gone already and this finds nothing of it; in the
        // second it is still listed.
        fake.Restart().CancelMoves({{"C:\\App\\HBX1.tmp", "C:\\App\\replaced.txt"}});
        fake.Restart().CancelDeletions({"C:\\Old\\theirs.tmp", "C:\\App\\stale.tmp"});
    }
}

// The 9x family keeps replacements at the restart in WININIT.INI: the run's
// own lines go again, every other line stays, deletions included.
TEST_F(JournalingPlatformTest, AReplacementInWininitIsWithdrawnOn9x) {
    fake.Sys().family = platform::OsFamily::Win9x;
    const std::string ini = "C:\\WINDOWS\\WININIT.INI";
    const std::string theirs = "[Rename]\r\nC:\\OTHER\\OTHER.DLL=C:\\OTHER\\HBX9.TMP\r\n";
    fake.Files().PutFile(ini, theirs);
    journaling.Journal().Begin();
    auto& restart = journaling.Restart();
    // On this family the call reports failure, and the run writes the line into the file itself,
    // target first and source after the equals sign.
    ASSERT_FALSE(restart.MoveAtRestart("C:\\APP\\HBX1.TMP", "C:\\APP\\REPLAC~1.TXT"));
    ASSERT_TRUE(restart.WriteString(ini, "Rename", "C:\\APP\\REPLAC~1.TXT", "C:\\APP\\HBX1.TMP"));
    // Another program's replacement of the same file, added meanwhile: the
    // same target, another source.
    ASSERT_TRUE(fake.Restart().WriteSection(
        ini, "Rename", fake.Restart().ReadSection(ini, "Rename", 4096) + '\0' + "C:\\APP\\REPLAC~1.TXT=C:\\X.TMP"));
    ASSERT_TRUE(restart.WriteString(ini, "Rename", "NUL", "C:\\APP\\STALE.TMP"));
    EXPECT_TRUE(journaling.Journal().RollBack().empty());
    // The run's line is found by target and source together. By the target alone, the line with
    // C:\X.TMP would have gone too. The NUL line is a deletion and stays although the run wrote
    // it.
    EXPECT_EQ(SplitAtZeros(fake.Restart().ReadSection(ini, "Rename", 4096)),
              (std::vector<std::string>{"C:\\OTHER\\OTHER.DLL=C:\\OTHER\\HBX9.TMP", "C:\\APP\\REPLAC~1.TXT=C:\\X.TMP",
                                        "NUL=C:\\APP\\STALE.TMP"}));
}

TEST_F(JournalingPlatformTest, WithoutBeginEverythingPassesThrough) {
    ASSERT_TRUE(journaling.Files().DeleteFile("C:\\App\\deleted.txt"));
    journaling.Reg().WriteString(RegRoot::LocalMachine, "Software\\Tidy", "Changed", "new");
    // Without Begin the changes reach the machine but leave no entry, so a roll-back has nothing
    // to do and both changes stand.
    EXPECT_TRUE(journaling.Journal().RollBack().empty());
    EXPECT_FALSE(fake.Files().FileExists("C:\\App\\deleted.txt"));
    EXPECT_EQ(fake.Reg().ReadString(RegRoot::LocalMachine, "Software\\Tidy", "Changed"),
              std::optional<std::string>("new"));
}

// Lies in C:\App, which Files() lists: where the file list equals the first snapshot after a
// recovery, the journal itself is gone as well.
constexpr const char* kJournal = "C:\\App\\Harbex.journal";

// A run cut short by a crash: its journal on disk is all that is left, and
// the next run of the engine or the uninstaller gives the machine back.
class InterruptedRunTest : public JournalingPlatformTest {
protected:
    // Changes made, and the process gone before the run ended.
    void CutRun() {
        // Goes out of scope without Commit or RollBack, as when a process dies. The fake keeps the
        // changes, the files set aside, the journal and its record.
        JournalingPlatform cut(fake);
        cut.Journal().Begin();
        // Product name and registry root are what the later recovery is called with, so they must
        // be the same in both places.
        cut.Journal().KeepOnDisk("Tidy", platform::RegRoot::LocalMachine, [] { return std::string(kJournal); });
        Change(cut);
        auto notes = cut.Files().CreateNewFile("C:\\App\\notes.txt");
        notes->Write("run", 3);
        notes->Close();
        ASSERT_TRUE(fake.Files().FileExists(kJournal));
    }

    std::optional<std::string> Record() {
        // The value holds a tab with a 64-character digest after it. Without a record the result
        // is empty.
        return fake.Reg().ReadString(RegRoot::LocalMachine, kJournalDigestsKey, "Tidy");
    }
};

TEST_F(InterruptedRunTest, TheNextRunGivesEverythingBackFromTheJournalOnDisk) {
    CutRun();
    EXPECT_NE(Files(), files0);
    // Edited by the user between the crash and the next run.
    fake.Files().PutFile("C:\\App\\notes.txt", "the user's notes");
    // A new RunJournal over the plain fake knows nothing of the cut run except what disk and
    // registry hold. It returns nothing if there was no journal, an empty list if all was undone,
    // and otherwise a line for each thing left.
    const auto left = RunJournal(fake).RecoverInterrupted("Tidy", platform::RegRoot::LocalMachine);
    ASSERT_TRUE(left);
    ASSERT_EQ(left->size(), 1u);
    EXPECT_NE((*left)[0].find("C:\\App\\notes.txt (changed since"), std::string::npos) << (*left)[0];
    // The user's file was rightly kept but is not in the snapshot, so it is taken away by hand
    // before the lists are compared.
    fake.Files().DeleteFile("C:\\App\\notes.txt");
    EXPECT_EQ(Files(), files0);
    // Equal dumps also mean that the journal's own record is gone from the registry.
    EXPECT_EQ(fake.Reg().Dump(), values0);
    EXPECT_FALSE(RunJournal(fake).RecoverInterrupted("Tidy", platform::RegRoot::LocalMachine))
        << "the journal is done with";
}

// A power loss keeps what was flushed: at every change the run makes, the
// line that announces it is on the disk already.
TEST_F(InterruptedRunTest, EveryChangeFindsItsLineOnTheDiskFirst) {
    journaling.Journal().Begin();
    journaling.Journal().KeepOnDisk("Tidy", platform::RegRoot::LocalMachine, [] { return std::string(kJournal); });
    int changes = 0;
    std::size_t lastLines = 0;
    // The hook runs just before the fake changes a path, when a power loss would keep only the
    // flushed part of the journal. Its ASSERT leaves the hook alone, not the test.
    fake.Files().Store()->beforeChange = [&](const std::string& path) {
        // The journal's own writes are not announced anywhere, so they are left out.
        if (path == kJournal) return;
        ++changes;
        const auto flushed = fake.Files().FlushedContent(kJournal);
        ASSERT_TRUE(flushed) << "no journal at the change of " << path;
        // Only notes of how a file was left may wait for the next flush.
        const std::string waiting = fake.Files().Content(kJournal)->substr(flushed->size());
        // Steps from line to line: for "W\tx\n", 4 characters long, the newline is at 3, the next
        // start is 4, and the loop ends.
        for (std::size_t at = 0; at < waiting.size(); at = waiting.find('\n', at) + 1)
            EXPECT_EQ(waiting.compare(at, 2, "W\t"), 0) << "unflushed at the change of " << path << ": " << waiting;
        EXPECT_NE(flushed->find(path), std::string::npos) << "the change of " << path << " is not announced";
        const auto lines = static_cast<std::size_t>(std::count(flushed->begin(), flushed->end(), '\n'));
        // The flushed journal may only grow during the run; fewer lines would mean that earlier
        // entries had been lost.
        EXPECT_GE(lines, lastLines);
        lastLines = lines;
    };
    Change(journaling);
    auto notes = journaling.Files().CreateNewFile("C:\\App\\notes.txt");
    notes->Write("run", 3);
    notes->Close();
    journaling.Files().SetReadOnly("C:\\App\\notes.txt", true);
    // The hook refers to local variables of this test, while the fake lives until the fixture is
    // destroyed, so it is taken off here.
    fake.Files().Store()->beforeChange = nullptr;
    // Shows that the hook was really called; without any calls its checks would prove nothing.
    EXPECT_GT(changes, 5);
    EXPECT_GT(lastLines, 5u);
}

TEST_F(InterruptedRunTest, NoJournalNoRecovery) {
    EXPECT_FALSE(RunJournal(fake).RecoverInterrupted("Tidy", platform::RegRoot::LocalMachine));
    journaling.Journal().Begin();
    journaling.Journal().KeepOnDisk("Tidy", platform::RegRoot::LocalMachine, [] { return std::string(kJournal); });
    Change(journaling);
    journaling.Journal().Commit();
    EXPECT_FALSE(fake.Files().FileExists(kJournal));
    // The record has to go with the file: a record without its journal is reported as damage by
    // the next recovery.
    EXPECT_FALSE(Record());
    EXPECT_FALSE(RunJournal(fake).RecoverInterrupted("Tidy", platform::RegRoot::LocalMachine));
}

struct Damage {
    const char* what;
    std::function<void(platform::fake::FakePlatform&)> damage;
};

// Each row spoils what CutRun left, either the journal or its record, so that the two no longer
// agree.
const Damage kDamages[] = {
    {"a line changed: the deletion is made one of a file of the machine",
     [](platform::fake::FakePlatform& t) {
         std::string text = *t.Files().Content(kJournal);
         const auto at = text.find("deleted.txt");
         ASSERT_NE(at, std::string::npos);
         // Replaces the 11 characters of "deleted.txt" by the 8 of "kept.txt". The line still
         // names a file that exists, so only the digest can tell that it was altered.
         t.Files().PutFile(kJournal, text.replace(at, 11, "kept.txt"));
     }},
    {"lines cut off its end",
     [](platform::fake::FakePlatform& t) {
         const std::string text = *t.Files().Content(kJournal);
         // Keeps the first line with its newline and drops the rest, so the journal is shorter
         // than what the record covers.
         t.Files().PutFile(kJournal, text.substr(0, text.find('\n') + 1));
     }},
    {"the journal gone", [](platform::fake::FakePlatform& t) { t.Files().DeleteFile(kJournal); }},
    {"a record of another digest",
     [](platform::fake::FakePlatform& t) {
         std::string record = *t.Reg().ReadString(RegRoot::LocalMachine, kJournalDigestsKey, "Tidy");
         const auto tab = record.find('\t');
         // Only the 64 digest characters after the tab change; what stands before the tab and the
         // journal itself stay as they were.
         record.replace(tab + 1, 64, std::string(64, '0'));
         t.Reg().WriteString(RegRoot::LocalMachine, kJournalDigestsKey, "Tidy", record);
     }},
};

// The parameter is an index into kDamages, and the range below takes its end from the size of the
// table, so a new row becomes a test without further changes.
class DamagedJournalTest : public InterruptedRunTest, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(DamagedJournalTest, IsNotActedOn) {
    const Damage& c = kDamages[GetParam()];
    SCOPED_TRACE(c.what);
    CutRun();
    c.damage(fake);
    const auto left = RunJournal(fake).RecoverInterrupted("Tidy", platform::RegRoot::LocalMachine);
    // A damaged journal is not the same as none: the result has to be there, with a single
    // message.
    ASSERT_TRUE(left);
    ASSERT_EQ(left->size(), 1u);
    EXPECT_NE((*left)[0].find("not acted on"), std::string::npos) << (*left)[0];
    EXPECT_TRUE(fake.Files().FileExists("C:\\App\\kept.txt"));
    EXPECT_TRUE(fake.Files().FileExists("C:\\App\\New\\new.txt")) << "nothing was undone";
    // The record is removed although nothing was undone, so the next run does not report the same
    // damage again.
    EXPECT_FALSE(Record()) << "said once";
}

INSTANTIATE_TEST_SUITE_P(Damages, DamagedJournalTest, ::testing::Range<std::size_t>(0, std::size(kDamages)));

TEST_F(InterruptedRunTest, LinesPastTheRecordAreNotActedOn) {
    CutRun();
    // Written after the last record, as a power loss can leave it, or added.
    const std::string line = "E\t0\t2\t0\tC:\\App\\kept.txt\t\t\t-\t-\n";
    // The part the record covers stays the same to the last byte; only the tail is new. That is
    // the difference from the damages above: the covered lines are still undone and just the added
    // one is ignored.
    fake.Files().PutFile(kJournal, *fake.Files().Content(kJournal) + line);
    // The run made this file and it is already gone. The undo takes that as done, so the list
    // stays empty.
    fake.Files().DeleteFile("C:\\App\\notes.txt");
    const auto left = RunJournal(fake).RecoverInterrupted("Tidy", platform::RegRoot::LocalMachine);
    ASSERT_TRUE(left);
    EXPECT_TRUE(left->empty());
    EXPECT_EQ(Files(), files0);
}

}  // namespace
}  // namespace harbex::engine
