/*
 * Runs FileInstaller on the fake platform, an entry at a time, and checks what it leaves in the
 * file system, the reference counts, the log and the lists. The package built in the fixture's
 * constructor supplies the new contents by file index, and an entry pairs such an index with a
 * target path. Tests that need one installer to remember several entries build it themselves and
 * call OpenCountKey before the first InstallFile. Errors go through ErrorPrompt to the fake
 * dialog, where Yes goes on and No throws EAbortInstallation.
 */
#include "engine/InstallFile.h"

#include <gtest/gtest.h>

#include "package/extraction/ScheduledDeletions.h"
#include "RunFixture.h"

namespace harbex::engine::testing {
namespace {

constexpr std::uint32_t kVersionMs = 0x00020001;  // 2.1
constexpr std::uint32_t kVersionLs = 0x00050000;  // .5.0
// DOS dates order as plain numbers here: 0x2A000000 lies below kPackageDate, 0x2C2E6000, and
// 0x2E000000 above it.
constexpr std::uint32_t kOlderDate = 0x2A000000;
constexpr std::uint32_t kNewerDate = 0x2E000000;
const std::string kDll = std::string(kAppFolder) + "\\tool.dll";
const std::string kText = std::string(kAppFolder) + "\\plain.txt";

class InstallFileTest : public RunFixture {
protected:
    InstallFileTest() {
        // The position in this list is the file index the entries use: 0 is tool.dll, 1 plain.txt,
        // 2 the help file, 3 the uninstaller, which has to come last. Only tool.dll carries a
        // version, given with the low half before the high half, so index 0 tests versions and
        // index 1 dates.
        Package({{"tool.dll", "new tool", kPackageDate, kVersionLs, kVersionMs},
                 {"plain.txt", "new text", kPackageDate},
                 {"MANUAL.HLP", "help", kPackageDate},
                 {"UnHarbex.exe", "uninstaller", kPackageDate}});
        // Adds up the amounts reported, so a test can check that a skipped file still moves the
        // gauge by its full size.
        state.Extraction.AdvanceFilesGauge = [this](std::uint64_t n) { gauge += n; };
    }

    // One run of one file: like a run, it starts knowing no folders, so
    // that what a case puts on the disk beforehand is seen.
    void Install(const TFileEntry& entry) {
        state.Extraction.ForgetFolders();
        FileInstaller installer(state, fake, ui, log, prompt, lists);
        installer.OpenCountKey();
        installer.InstallFile(entry);
    }
    // The path need not match the stored file's name: the index alone picks the content, which
    // lets a test aim any content at any target.
    TFileEntry Entry(const std::string& path, std::uint16_t index, std::uint8_t mode = 0, bool shared = false) {
        TFileEntry e;
        e.Path = path;
        e.FileIndex = index;
        e.Mode = mode;
        e.Shared = shared;
        return e;
    }
    // The counts are values named by the full path of the file; nullopt means that the file has no
    // count, which differs from a count of 0.
    std::optional<std::uint32_t> CountOf(const std::string& path) {
        return fake.Reg().ReadDword(platform::RegRoot::LocalMachine, kSharedDllsKey, path);
    }

    RecordingUi ui;
    RecordingLog log;
    WorkLists lists;
    // Built from state and ui, so it has to be declared after both.
    ErrorPrompt prompt{state, fake.Dialog(), ui};
    std::uint64_t gauge = 0;
};

struct DecisionCase {
    const char* name;
    std::uint8_t mode;
    std::uint16_t index;
    std::optional<std::string> existing;  // nullopt = no file there
    std::uint32_t existingDate;
    std::optional<platform::FileSystem::Version> existingVersion;
    bool replaced;
};

TEST_F(InstallFileTest, WhetherTheTargetIsReplaced) {
    using V = platform::FileSystem::Version;
    // Mode 0 replaces whatever differs. Mode 1 compares versions when both files have one and
    // falls back to dates otherwise, so V{9, 9} on a target of the unversioned package file does
    // not matter. Mode 2 keeps an existing file, and identical content is left alone even where
    // its date is older. Dates compare as signed values: 0x80000000 is negative, hence older than
    // the package's date, though it would be the newer one if read as unsigned.
    const std::vector<DecisionCase> cases = {
        {"mode 0, missing", 0, 0, std::nullopt, 0, std::nullopt, true},
        {"mode 0, identical", 0, 0, "new tool", kOlderDate, std::nullopt, false},
        {"mode 0, differs and newer", 0, 0, "old tool", kNewerDate, V{0x00030000, 0}, true},
        {"mode 1, higher version but older date", 1, 0, "old tool", kOlderDate, V{0x00030000, 0}, false},
        {"mode 1, lower version but newer date", 1, 0, "old tool", kNewerDate, V{0x00010000, 9}, true},
        {"mode 1, same major, lower minor", 1, 0, "old tool", kNewerDate, V{kVersionMs, 0x00040000}, true},
        {"mode 1, same version", 1, 0, "old tool", kOlderDate, V{kVersionMs, kVersionLs}, false},
        {"mode 1, existing without version, older", 1, 0, "old tool", kOlderDate, std::nullopt, true},
        {"mode 1, existing without version, newer", 1, 0, "old tool", kNewerDate, std::nullopt, false},
        {"mode 1, package without version, older", 1, 1, "old text", kOlderDate, V{9, 9}, true},
        {"mode 1, package without version, newer", 1, 1, "old text", kNewerDate, V{0, 0}, false},
        {"mode 1, date negative as a signed value", 1, 1, "old text", 0x80000000u, std::nullopt, true},
        {"mode 1, older but identical", 1, 1, "new text", kOlderDate, std::nullopt, false},
        {"mode 2, older", 2, 1, "old text", kOlderDate, std::nullopt, false},
        {"mode 3, missing", 3, 1, std::nullopt, 0, std::nullopt, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string& path = c.index == 0 ? kDll : kText;
        // The cases share two paths, so what the previous case left has to go first; otherwise a
        // "missing" case would find a file.
        fake.Files().DeleteFile(path);
        if (c.existing) fake.Files().PutFile(path, *c.existing, c.existingDate);
        if (c.existingVersion) fake.Files().SetFileVersion(path, c.existingVersion->ms, c.existingVersion->ls);
        Install(Entry(path, c.index, c.mode));
        const std::string expected = c.replaced ? (c.index == 0 ? "new tool" : "new text") : *c.existing;
        EXPECT_EQ(fake.Files().Content(path), expected);
        // Only a file that was written takes the package's date; content alone would not show
        // whether the date was set with it.
        if (c.replaced) {
            EXPECT_EQ(fake.Files().Query(path)->lastWriteDos, kPackageDate);
        }
    }
    EXPECT_TRUE(fake.Dialog().shown.empty());
}

// The gauge moves by 8, the length of "new tool". The count becomes 2, one for the unknown owner
// of the file found there and one for this product. Register is set, yet the unchanged file does
// not get into the list of files to register.
TEST_F(InstallFileTest, AnIdenticalFileIsCountedLoggedAndAdvancesTheGaugeWithoutBeingWritten) {
    fake.Files().PutFile(kDll, "new tool", kOlderDate);
    fake.Files().ResetCounters();
    TFileEntry entry = Entry(kDll, 0, 0, true);
    entry.Register = true;
    Install(entry);
    EXPECT_EQ(fake.Files().counters.creates, 0);
    EXPECT_EQ(gauge, 8u);
    EXPECT_EQ(CountOf(kDll), 2u);
    EXPECT_EQ(log.lines, std::vector<std::string>{kDll});
    EXPECT_TRUE(state.Extraction.RegisterList.empty());
}

// The old content has 27 characters and the new one 8, so the sizes already prove them different
// and a checksum of the old file would be wasted reading. The counters are reset after PutFile so
// that only the installer's own work is counted.
TEST_F(InstallFileTest, AFileIsReadForComparisonOnlyWhenItsSizeMatches) {
    fake.Files().PutFile(kDll, "an old tool of another size", kOlderDate);
    fake.Files().ResetCounters();
    Install(Entry(kDll, 0));
    EXPECT_EQ(fake.Files().counters.opensForReading, 0);
    EXPECT_EQ(fake.Files().counters.dateSets, 0);  // the date goes through the open handle
    EXPECT_EQ(fake.Files().Content(kDll), "new tool");
}

struct CountCase {
    const char* name;
    bool shared;
    bool existsBefore;
    std::optional<std::uint32_t> count;  // before the run
    std::optional<std::uint32_t> expected;
    bool inPreviousLog = false;  // the product's earlier installation logged it
};

TEST_F(InstallFileTest, ReferenceCounts) {
    // A file found without a count, or with count 0, is taken to have one unknown owner, so this
    // product makes it 2; a file the run creates starts at 1. An existing count goes up by one
    // even if the entry is not shared: 5 becomes 6. If the earlier installation logged the file,
    // its reference is already in the count: 3 stays 3, and 0 is raised to 1.
    const std::vector<CountCase> cases = {
        {"shared, created by this run", true, false, std::nullopt, 1},
        {"shared, there before without a count", true, true, std::nullopt, 2},
        {"shared, count 0", true, true, 0, 2},
        {"shared, count 3", true, true, 3, 4},
        {"not shared but counted", false, true, 5, 6},
        {"not shared, no count", false, true, std::nullopt, std::nullopt},
        {"shared, counted by the earlier installation", true, true, 3, 3, true},
        {"shared, earlier installation, count 0", true, true, 0, 1, true},
    };
    // Either way of reading the counts: one by one, or all of them at the
    // start when the key holds fewer values than the run has files.
    for (std::size_t files : {0u, 20u}) {
        SCOPED_TRACE(files == 0 ? "counts read one by one" : "counts read at once");
        lists.FileEntries.resize(files);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            fake.Reg().DeleteValue(platform::RegRoot::LocalMachine, kSharedDllsKey, kText);
            // With the count of kText the test puts at most two values into the key: fewer than 20
            // files, but not fewer than 0. That is what sends the two rounds down the two ways of
            // reading.
            fake.Reg().WriteDword(platform::RegRoot::LocalMachine, kSharedDllsKey, "C:\\Other\\shared.dll", 1);
            fake.Files().DeleteFile(kText);
            if (c.existsBefore) fake.Files().PutFile(kText, "old text", kOlderDate);
            if (c.count) fake.Reg().WriteDword(platform::RegRoot::LocalMachine, kSharedDllsKey, kText, *c.count);
            // Cleared for each case, since the paths of an earlier installation would otherwise
            // carry over and hold back the next case's count.
            state.ObsoleteFiles.reset();
            if (c.inPreviousLog) state.ObsoleteFiles.emplace().Add(kText);
            Install(Entry(kText, 1, 0, c.shared));
            EXPECT_EQ(CountOf(kText), c.expected);
        }
    }
}

// The uninstaller of a product just removed waits for its deletion at the
// next restart, its count gone. Installing a product before that restart
// takes the file back as this product's alone: one reference, not a file
// "that was there before" with an unknown owner.
TEST_F(InstallFileTest, AFileWaitingForItsDeletionIsTakenBackWithOneReference) {
    const std::string uninstaller = "C:\\WINDOWS\\UnHarbex.exe";
    fake.Files().PutFile(uninstaller, "uninstaller", kPackageDate);
    // An empty target asks for deletion at restart, not for a move.
    ASSERT_TRUE(fake.Restart().MoveAtRestart(uninstaller, ""));
    state.Extraction.ForgetFolders();
    FileInstaller installer(state, fake, ui, log, prompt, lists);
    installer.OpenCountKey();
    package::ScheduledDeletions deletions(state.Extraction);
    // This has to be set before InstallFile, which is why the test does not use Install. Without
    // the list the file would look like one with an unknown owner and get the count 2, as in the
    // cases above.
    installer.SetScheduledDeletions(&deletions);
    installer.InstallFile(Entry(uninstaller, 3, 1, true));

    EXPECT_EQ(CountOf(uninstaller), 1u);
    EXPECT_TRUE(fake.Restart().PendingDeletions().empty());
    // The deletion is cancelled and the content is the same as the package's, so the file simply
    // stays.
    EXPECT_EQ(fake.Files().Content(uninstaller), "uninstaller");
}

TEST_F(InstallFileTest, AFileListedTwiceIsCountedOnce) {
    for (std::size_t files : {0u, 20u}) {
        SCOPED_TRACE(files == 0 ? "counts read one by one" : "counts read at once");
        lists.FileEntries.resize(files);
        fake.Reg().DeleteValue(platform::RegRoot::LocalMachine, kSharedDllsKey, kText);
        fake.Files().DeleteFile(kText);
        // Both entries go through one installer, as within a run. The first creates the file and
        // sets its count to 1; the second finds a file with a count, which would become 2 if the
        // path were not remembered as counted.
        FileInstaller installer(state, fake, ui, log, prompt, lists);
        installer.OpenCountKey();
        installer.InstallFile(Entry(kText, 1, 0, true));
        installer.InstallFile(Entry(kText, 1, 0, true));
        EXPECT_EQ(CountOf(kText), 1u);
    }
}

// A folder this run created holds only what the run put there: its new
// targets need no query. A path met before, and the log, are still asked for.
TEST_F(InstallFileTest, TargetsInAFolderThisRunCreatedAreKnownToBeFree) {
    const std::string folder = std::string(kAppFolder) + "\\Fresh";
    state.Extraction.ForgetFolders();
    FileInstaller installer(state, fake, ui, log, prompt, lists);
    installer.OpenCountKey();
    installer.InstallFile(Entry(folder + "\\tool.dll", 0));  // makes the folder
    state.LogFileName = folder + "\\Harbex.log";
    // Placed behind the installer's back, in a folder it believes it knows completely. The log's
    // path therefore has to be an exception to the shortcut.
    fake.Files().PutFile(state.LogFileName, "the log");

    fake.Files().ResetCounters();
    installer.InstallFile(Entry(folder + "\\plain.txt", 1));
    EXPECT_EQ(fake.Files().counters.queries, 0);
    EXPECT_EQ(fake.Files().Content(folder + "\\plain.txt"), "new text");

    // Mode 2 keeps what is there: the first entry's file, and the log.
    installer.InstallFile(Entry(folder + "\\PLAIN.TXT", 0, 2));
    // Both entries would change the content if they were written: index 0 would put "new tool"
    // into plain.txt, and index 1 would put "new text" over the log. The upper-case spelling also
    // has to be recognised as the file placed before.
    installer.InstallFile(Entry(state.LogFileName, 1, 2));
    EXPECT_EQ(fake.Files().Content(folder + "\\plain.txt"), "new text");
    EXPECT_EQ(fake.Files().Content(state.LogFileName), "the log");
    EXPECT_TRUE(fake.Dialog().shown.empty());

    // What Windows may read as another spelling of a placed file is asked for.
    for (const char* alias : {"\\plain.txt.", "\\plain.txt ", "\\PLAIN~1.TXT"}) {
        SCOPED_TRACE(alias);
        // Reset for each spelling, so that the query for one does not satisfy the check of the
        // next. Windows drops a trailing dot or space from a name, and PLAIN~1.TXT has the form of
        // a short name; a plain comparison of paths would miss all three.
        fake.Files().ResetCounters();
        installer.InstallFile(Entry(folder + alias, 1, 2));
        EXPECT_GE(fake.Files().counters.queries, 1);
    }
}

TEST_F(InstallFileTest, HelpFilesLogTheirIndexFileToo) {
    const std::string help = std::string(kAppFolder) + "\\MANUAL.HLP";
    Install(Entry(help, 2));
    // The .gid is a file Windows Help makes next to the .HLP, so no entry names it. It gets its
    // own log line, with the extension replaced, but does not join LoggedPaths.
    EXPECT_EQ(log.lines, (std::vector<std::string>{help, std::string(kAppFolder) + "\\MANUAL.gid"}));
    EXPECT_EQ(lists.LoggedPaths.Items(), std::vector<std::string>{help});
}

TEST_F(InstallFileTest, APermanentFileIsNotLoggedAndNoLongerObsolete) {
    state.ObsoleteFiles.emplace();
    state.ObsoleteFiles->Add("c:\\program files\\tool\\PLAIN.TXT");
    state.ObsoleteFiles->Add("C:\\Program Files\\Tool\\gone.txt");
    TFileEntry entry = Entry(kText, 1);
    entry.Permanent = true;
    Install(entry);
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(state.ObsoleteFiles->Items(), std::vector<std::string>{"C:\\Program Files\\Tool\\gone.txt"});
}

TEST_F(InstallFileTest, AnErrorAnsweredYesLogsTheFileButLeavesItsCount) {
    fake.Files().MakeFolders("C:\\Program Files");
    // The parent exists but refuses writes, so the failure comes from creating the Tool folder,
    // before any file is opened.
    fake.Files().DenyWrites("C:\\Program Files");
    fake.Reg().WriteDword(platform::RegRoot::LocalMachine, kSharedDllsKey, kText, 3);
    fake.Dialog().Answer(platform::MsgAnswer::Yes);
    Install(Entry(kText, 1, 0, true));

    ASSERT_EQ(fake.Dialog().shown.size(), 1u);
    const auto& box = fake.Dialog().shown[0];
    // Made of text 66, the error itself, and text 67, with the full title in both. The error is
    // text 74 with the folder, two carriage returns and text 70.
    EXPECT_EQ(box.text, "An error occurred while installing Ulverin Tool 2.1:\r\n\r\nThe folder " +
                            std::string(kAppFolder) +
                            "\\ could not be created.\r\rtext 70\r\n\r\nContinue installing Ulverin Tool 2.1?");
    EXPECT_EQ(box.buttons, platform::MsgButtons::YesNo);
    EXPECT_EQ(box.icon, platform::MsgIcon::Error);
    EXPECT_EQ(box.caption, "Tool Setup");
    EXPECT_EQ(box.owner, 77u);
    EXPECT_TRUE(state.ErrorsIgnored);
    // Going on after the error still logs the path, while the count stays 3: nothing was
    // installed, so no reference is added.
    EXPECT_EQ(log.lines, std::vector<std::string>{kText});
    EXPECT_EQ(CountOf(kText), 3u);
}

TEST_F(InstallFileTest, AnErrorAnsweredNoLeavesWithoutLogging) {
    // Unlike in the test before, the folder exists, so it is the writing of the file that fails.
    fake.Files().MakeFolders(kAppFolder);
    fake.Files().DenyWrites(kAppFolder);
    fake.Dialog().Answer(platform::MsgAnswer::No);
    EXPECT_THROW(Install(Entry(kText, 1)), EAbortInstallation);
    EXPECT_TRUE(log.lines.empty());
    // The flag is set for No as well as Yes, so it does not tell which answer was given.
    EXPECT_TRUE(state.ErrorsIgnored);
}

TEST_F(InstallFileTest, AFileInUseIsReplacedAtRestart) {
    fake.Files().PutFile(kText, "old text", kOlderDate);
    fake.Files().HoldOpen(kText);
    TFileEntry entry = Entry(kText, 1);
    entry.Register = true;
    Install(entry);
    // The new content cannot take the path before the restart, so the old one is still there.
    // Registration is asked for but the file is not listed for it, while the log line is written
    // as usual.
    EXPECT_EQ(fake.Files().Content(kText), "old text");
    EXPECT_TRUE(state.Extraction.FinishFlags & package::kFinishRestartNeeded);
    EXPECT_TRUE(state.Extraction.RegisterList.empty());
    EXPECT_EQ(log.lines, std::vector<std::string>{kText});
}

// Size and checksum both have to match, and each false case breaks one condition: a changed
// letter, a size of 9 instead of 8, a missing file. The last call repeats the first one's
// arguments with a failing read and must answer false instead of throwing.
TEST_F(InstallFileTest, IsSameFileNeverFails) {
    fake.Files().PutFile(kText, "new text");
    EXPECT_TRUE(IsSameFile(fake.Files(), kText, 8, Crc("new text")));
    EXPECT_FALSE(IsSameFile(fake.Files(), kText, 8, Crc("new texT")));
    EXPECT_FALSE(IsSameFile(fake.Files(), kText, 9, Crc("new text")));
    EXPECT_FALSE(IsSameFile(fake.Files(), kDll, 8, Crc("new text")));
    fake.Files().FailReadsAt(kText, 2);
    EXPECT_FALSE(IsSameFile(fake.Files(), kText, 8, Crc("new text")));
}

}  // namespace
}  // namespace harbex::engine::testing
