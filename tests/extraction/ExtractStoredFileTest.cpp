#include "package/Volumes.h"
#include "package/extraction/ExtractStoredFile.h"

#include <gtest/gtest.h>

#include "common/Errors.h"
#include "common/Paths.h"
#include "ExtractionFixture.h"
#include "RawPackageFixture.h"

namespace harbex::package::testing {
namespace {

using platform::OsFamily;
using platform::fake::DelayedMove;

// The upper half is the date and the lower half the time: 0x2C2E is year 1980 + 22, month 1, day
// 14, and 0x6000 is hour 12 with no minutes.
constexpr std::uint32_t kDate = 0x2C2E6000;  // 14 January 2002, 12:00
constexpr const char* kFolder = "C:\\Program Files\\Harbex Tool";
constexpr const char* kTarget = "C:\\Program Files\\Harbex Tool\\toolkit.dll";

// Bytes that do not compress, several 64 KB pieces long.
std::string Noise(std::size_t size) {
    std::string s(size, '\0');
    std::uint32_t x = 12345;
    // Unsigned arithmetic wraps by definition, so the bytes are the same in each run. The top byte
    // is taken because the low bits of such a generator repeat after a short cycle and would
    // compress.
    for (auto& c : s) c = static_cast<char>((x = x * 1103515245 + 12345) >> 24);
    return s;
}

// The context in the base class keeps plain pointers to the reader and the table, so both live
// here as members and not as locals of Open.
class StoredFileTest : public ExtractionTest {
protected:
    // Stored file 0 of the package is file index 1; index 0 is a start-up
    // file whose copy is in C:\TEMP.
    void Open(PackageSpec layout) {
        layout.texts = ExtractionTexts().Lines();
        image = WritePackage(layout);
        files.MakeFolders("C:\\PKG");
        SaveVolumes(image, files, kPackagePath);
        reader.OpenPackage();
        table = MakeFileTable(1, image.storedOffsets, kDate);
        context.Reader = &reader;
        context.Table = &table;
        context.AdvanceFilesGauge = [this](std::uint64_t n) { gauge += n; };
        files.PutFile("C:\\TEMP\\readme.txt", "startup copy");
        context.StartupFileNames = {"readme.txt"};
        context.StartupFilePaths = {"C:\\TEMP\\readme.txt"};
        // Last, so that the counts a test checks hold the extraction's own work and not the saving
        // of the package above.
        files.ResetCounters();
    }
    void Open(const std::string& content) {
        PackageSpec layout;
        layout.storedFiles = {{"toolkit.dll", content}};
        Open(layout);
    }
    std::string ErrorOf(std::size_t index, const std::string& target = kTarget) {
        try {
            ExtractFileEntry(context, target, index, true);
        } catch (const EHarbex& e) {
            return e.Message();
        }
        return "no error";
    }
    std::vector<std::string> FolderEntries() { return files.List(kFolder); }

    PackageImage image;
    FileTable table;
    PackageReader reader{files, kPackagePath};
    std::uint64_t gauge = 0;
};

TEST_F(StoredFileTest, AFreshTargetIsWrittenDirectlyWithItsDateAndRegistered) {
    const std::string content = Noise(200000);
    Open(content);
    EXPECT_EQ(ExtractFileEntry(context, kTarget, 1, true), kTarget);
    // Copied before the checks below, whose own queries go through the same fake and could be
    // added to the counts.
    const platform::fake::FileCounters counters = files.counters;
    EXPECT_EQ(files.Content(kTarget), content);
    EXPECT_EQ(files.Query(kTarget)->lastWriteDos, kDate);
    // 200,000 bytes are three full pieces of 65,536 and one of 3,392; the sum shows that the short
    // last one reaches the gauge too.
    EXPECT_EQ(gauge, content.size());
    EXPECT_EQ(context.RegisterList, std::vector<std::string>{kTarget});
    EXPECT_EQ(context.FinishFlags, 0);
    // One file created, its date set through the open file, nothing else.
    // The queries find the missing folder and its parent; the file itself is
    // not queried (its caller has just done that).
    EXPECT_EQ(counters.creates, 1);
    EXPECT_EQ(counters.queries, 2);
    EXPECT_EQ(counters.dateSets, 0);
    EXPECT_EQ(counters.tempFiles, 0);
    EXPECT_EQ(counters.moves, 0);
}

TEST_F(StoredFileTest, AnExistingTargetIsReplacedOnlyAfterTheWholeStreamArrived) {
    Open("new content");
    files.PutFile(kTarget, "old content");
    EXPECT_EQ(ExtractFileEntry(context, kTarget, 1, false), kTarget);
    EXPECT_EQ(files.Content(kTarget), "new content");
    EXPECT_EQ(files.Query(kTarget)->lastWriteDos, kDate);
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"toolkit.dll"});
    EXPECT_TRUE(context.RegisterList.empty());
    EXPECT_EQ(files.counters.dateSets, 0);
}

TEST_F(StoredFileTest, ATargetThatCannotBeReplacedIsReplacedAtRestart) {
    struct Case {
        const char* what;
        OsFamily family;
        bool readOnly;
    } cases[] = {
        {"in use, NT", OsFamily::WinNT, false},
        {"read-only, NT", OsFamily::WinNT, true},
        {"in use, 9x", OsFamily::Win9x, false},
        {"read-only, 9x", OsFamily::Win9x, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        platform::fake::FakeFileSystem fresh;
        platform::fake::FakeRestartQueue queue(fresh, family, windowsDirectory);
        ExtractionContext other(fresh, queue);
        other.Texts = &texts;
        other.WininitPath = context.WininitPath;
        PackageSpec layout;
        layout.texts = ExtractionTexts().Lines();
        layout.storedFiles = {{"toolkit.dll", "new content"}};
        auto written = WritePackage(layout);
        fresh.MakeFolders("C:\\PKG");
        SaveVolumes(written, fresh, kPackagePath);
        PackageReader freshReader(fresh, kPackagePath);
        freshReader.OpenPackage();
        FileTable freshTable = MakeFileTable(0, written.storedOffsets, kDate);
        other.Reader = &freshReader;
        other.Table = &freshTable;
        family = c.family;
        fresh.PutFile(kTarget, "old content");
        if (c.readOnly) fresh.SetReadOnly(kTarget, true);
        else fresh.HoldOpen(kTarget);

        std::string replacement = ExtractFileEntry(other, kTarget, 0, true);
        EXPECT_EQ(replacement.rfind(std::string(kFolder) + "\\hbx", 0), 0u) << replacement;
        EXPECT_EQ(fresh.Content(replacement), "new content");
        EXPECT_EQ(fresh.Query(replacement)->lastWriteDos, kDate);
        EXPECT_EQ(fresh.Content(kTarget), "old content");
        EXPECT_TRUE(other.FinishFlags & kFinishRestartNeeded);
        EXPECT_TRUE(other.RegisterList.empty());
        // A read-only target is never moved over, even where the system
        // would let it be.
        EXPECT_EQ(fresh.counters.movesOntoReadOnly, 0);
        if (c.family == OsFamily::WinNT) {
            EXPECT_EQ(queue.Moves(),
                      (std::vector<DelayedMove>{{fresh.ShortPath(replacement), fresh.ShortPath(kTarget)}}));
        } else {
            EXPECT_NE(
                fresh.Content(other.WininitPath)->find(fresh.ShortPath(kTarget) + "=" + fresh.ShortPath(replacement)),
                std::string::npos);
        }
    }
}

TEST_F(StoredFileTest, ADamagedStreamLeavesTheOldTargetAndNoOtherFile) {
    // The name matches the target's last part; the table made by MakeFileTable calls this entry
    // file1. The contact comes from the fixture, and the closing sentence is text 70.
    const std::string expected =
        "toolkit.dll could not be read from the package. Please ask Ulverin (www.ulverin.test) for a new copy."
        "\r\rSetup cannot go on.";
    PackageSpec layout;
    layout.storedFiles = {{"toolkit.dll", Noise(100000)}};
    layout.damage.corruptStoredFile = 0;
    for (bool existing : {true, false}) {
        SCOPED_TRACE(existing ? "over an old file" : "fresh");
        Open(layout);
        // The folder is made in both rounds so that it can be listed. The first round leaves the
        // old file behind, so the fresh round has to delete it.
        files.MakeFolders(kFolder);
        if (existing) files.PutFile(kTarget, "old content");
        else files.DeleteFile(kTarget);
        EXPECT_EQ(ErrorOf(1), expected);
        EXPECT_EQ(files.Content(kTarget), existing ? std::optional<std::string>("old content") : std::nullopt);
        EXPECT_EQ(FolderEntries(), existing ? std::vector<std::string>{"toolkit.dll"} : std::vector<std::string>{});
        EXPECT_TRUE(context.RegisterList.empty());
    }
}

TEST_F(StoredFileTest, APackageCutShortIsAReadErrorToo) {
    PackageSpec layout;
    layout.storedFiles = {{"toolkit.dll", Noise(100000)}};
    Open(layout);  // to learn where the stored data starts
    // Cuts inside the data: 5,000 bytes are left of a stream that needs about 100,000. This relies
    // on both packages placing the data at the same offset.
    layout.damage.truncateAfter = static_cast<std::size_t>(image.storedOffsets[0]) + 5000;
    Open(layout);
    EXPECT_NE(ErrorOf(1).find("toolkit.dll could not be read from the package."), std::string::npos);
    EXPECT_FALSE(files.Query(kTarget));
}

TEST_F(StoredFileTest, AFullDiskIsAWriteErrorAndLeavesTheOldTarget) {
    for (bool existing : {true, false}) {
        SCOPED_TRACE(existing ? "over an old file" : "fresh");
        Open(Noise(300000));
        files.MakeFolders(kFolder);
        if (existing) files.PutFile(kTarget, "old content");
        else files.DeleteFile(kTarget);
        // The package is already saved on this drive, so the quota is the space used so far plus
        // 100,000 bytes. One 64 KB piece of the content still fits, the whole 300,000 bytes do
        // not.
        files.SetQuota('C', files.Store()->UsedBytes('C') + 100000);
        EXPECT_EQ(ErrorOf(1), std::string(kTarget) + " could not be written.\r\rSetup cannot go on.");
        EXPECT_EQ(files.Content(kTarget), existing ? std::optional<std::string>("old content") : std::nullopt);
        EXPECT_EQ(FolderEntries().size(), existing ? 1u : 0u);
        // Lifted before the next round, whose Open saves the package again.
        files.SetQuota('C', std::nullopt);
    }
}

TEST_F(StoredFileTest, AFolderThatCannotBeMadeIsTheFolderError) {
    Open("x");
    try {
        ExtractFileEntry(context, "Q:\\Tool\\toolkit.dll", 1, true);
        FAIL() << "no error";
    } catch (const EHarbex& e) {
        EXPECT_EQ(e.Message(), "The folder Q:\\Tool\\ could not be created.\r\rSetup cannot go on.");
    }
}

TEST_F(StoredFileTest, ALengthOfZeroGivesAnEmptyFileWithItsDate) {
    files.PutFile(kPackagePath, MakeRawPackage({Int32(0)}).bytes);
    reader.OpenPackage();
    // 148 bytes lead up to SpanSize, which takes 4, so the first piece, the length of 0, starts at
    // 152.
    table = MakeFileTable(0, {148 + 4}, kDate);
    context.Reader = &reader;
    context.Table = &table;
    EXPECT_EQ(ExtractFileEntry(context, kTarget, 0, true), kTarget);
    EXPECT_EQ(files.Content(kTarget), "");
    EXPECT_EQ(files.Query(kTarget)->lastWriteDos, kDate);
}

TEST_F(StoredFileTest, AStoredFileIsFollowedAcrossVolumes) {
    const std::string content = Noise(150000);
    PackageSpec layout;
    layout.spanSize = 40000;
    layout.storedFiles = {{"toolkit.dll", content}};
    Open(layout);
    // Volumes of 40,000 bytes cannot hold 150,000 bytes of incompressible content in fewer than
    // four, so the stream has to cross several boundaries.
    ASSERT_GE(image.volumes.size(), 4u);
    EXPECT_EQ(ExtractFileEntry(context, kTarget, 1, true), kTarget);
    EXPECT_EQ(files.Content(kTarget), content);
}

TEST_F(StoredFileTest, AMissingVolumeIsReportedAsMissingNotAsDamage) {
    PackageSpec layout;
    layout.spanSize = 40000;
    layout.storedFiles = {{"toolkit.dll", Noise(150000)}};
    Open(layout);
    ASSERT_GE(image.volumes.size(), 3u);
    files.DeleteFile(VolumePath(kPackagePath, 3));  // no prompt: the reader gives up at once
    const std::string message = ErrorOf(1);
    EXPECT_NE(message.find("SETUP.003"), std::string::npos) << message;
    EXPECT_EQ(message.find("could not be read from the package"), std::string::npos) << message;
    EXPECT_FALSE(files.Query(kTarget).has_value());
}

TEST_F(StoredFileTest, AStartupFileIsCopiedWithTheTablesDate) {
    Open("unused");
    // Index 0 has no data in the package; its content comes from the path at the same index in
    // StartupFilePaths.
    EXPECT_EQ(ExtractFileEntry(context, kTarget, 0, true), kTarget);
    EXPECT_EQ(files.Content(kTarget), "startup copy");
    EXPECT_EQ(files.Query(kTarget)->lastWriteDos, kDate);
    EXPECT_EQ(context.RegisterList, std::vector<std::string>{kTarget});

    files.HoldOpen(kTarget);
    std::string replacement = ExtractFileEntry(context, kTarget, 0, true);
    EXPECT_NE(replacement, kTarget);
    EXPECT_EQ(files.Content(replacement), "startup copy");
    EXPECT_EQ(restart.Moves().size(), 1u);
    EXPECT_EQ(context.RegisterList.size(), 1u);
}

// Over a file that is there, the copy is made beside it first: one that
// breaks off leaves the old file whole.
TEST_F(StoredFileTest, AStartupFileReplacesAnExistingTargetOnlyOnceCopiedWhole) {
    Open("unused");
    files.PutFile(kTarget, "the old file");
    // Makes a copy straight onto the target break off, so the success below can only come from a
    // copy to another name that is then put in its place.
    files.BreakCopiesTo(kTarget);
    EXPECT_EQ(ExtractFileEntry(context, kTarget, 0, false), kTarget);
    EXPECT_EQ(files.Content(kTarget), "startup copy");
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"toolkit.dll"});
}

TEST_F(StoredFileTest, ATargetLongerThanWindowsTakesIsRefusedBeforeAnythingIsMade) {
    Open("x");
    const std::string folder = "C:\\" + std::string(200, 'f');
    // 3 + 200 + 1 + 80 + 4 characters make 288. The folder alone has 203 and could be made, so its
    // absence at the end shows that the length was checked first.
    const std::string target = folder + "\\" + std::string(80, 'n') + ".txt";
    const std::string message = ErrorOf(1, target);
    EXPECT_NE(message.find(target), std::string::npos) << message;
    EXPECT_NE(message.find("288 characters; Windows takes at most 259"), std::string::npos) << message;
    EXPECT_FALSE(files.Query(folder));
}

TEST_F(StoredFileTest, TheLongestTargetWindowsTakesIsWrittenAndOneCharacterMoreIsNot) {
    Open("x");
    const std::string folder = "C:\\" + std::string(200, 'f');
    for (std::size_t length : {harbex::kMaxPathLength, harbex::kMaxPathLength + 1}) {
        SCOPED_TRACE(length);
        const std::string target = folder + "\\" + std::string(length - folder.size() - 5, 'n') + ".txt";
        ASSERT_EQ(target.size(), length);
        if (length == harbex::kMaxPathLength) {
            EXPECT_EQ(ExtractFileEntry(context, target, 1, false), target);
            EXPECT_EQ(files.Content(target), "x");
        } else {
            const std::string message = ErrorOf(1, target);
            EXPECT_NE(message.find("260 characters; Windows takes at most 259"), std::string::npos) << message;
            EXPECT_FALSE(files.Query(target));
        }
    }
}

TEST_F(StoredFileTest, AnIndexOutsideTheTableIsAnErrorNotARead) {
    Open("x");
    context.StartupFilePaths.clear();  // start-up file 0 was never extracted
    // The table has entries 0 and 1. Index 0 exists but has lost its path, 2 is the first past the
    // end and 1000 is far beyond it.
    for (std::size_t index : {0u, 2u, 1000u}) {
        SCOPED_TRACE(index);
        EXPECT_THROW(ExtractFileEntry(context, kTarget, index, true), EHarbex);
    }
    EXPECT_FALSE(files.Query(kTarget));
}

}  // namespace
}  // namespace harbex::package::testing
