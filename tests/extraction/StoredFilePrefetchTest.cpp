#include "package/extraction/StoredFilePrefetch.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "common/Errors.h"
#include "ExtractionFixture.h"
#include "RawPackageFixture.h"
#include "package/extraction/ExtractStoredFile.h"
#include "package/reader/PackageReader.h"
#include "package/writer/PackageWriter.h"
#include "package/Volumes.h"
#include "platform/fake/FakeRestartQueue.h"

namespace harbex::package::testing {
namespace {

constexpr std::uint32_t kDate = 0x2C2E6000;
constexpr const char* kFolder = "C:\\App";

std::string Noise(std::size_t size, std::uint32_t seed) {
    std::string s(size, '\0');
    for (auto& c : s) c = static_cast<char>((seed = seed * 1103515245 + 12345) >> 24);
    return s;
}

// Stored files 0..5 are file indexes 1..6 (index 0 is a start-up file). Two
// of them are larger than the default bytes held ahead, so the thread waits
// for the writer inside a file too.
PackageSpec Layout() {
    PackageSpec layout;
    layout.texts = ExtractionTexts().Lines();
    layout.storedFiles = {{"a.txt", std::string(3000, 'a')}, {"b.bin", Noise(5u << 20, 1)}, {"c.txt", ""},
                          {"d.bin", Noise(200000, 2)},       {"e.bin", Noise(4500000, 3)},  {"f.txt", "last"}};
    return layout;
}

// One machine: the package on a fake disk, the extraction state on it.
struct Machine {
    explicit Machine(const PackageImage& image) {
        files.MakeFolders("C:\\PKG");
        SaveVolumes(image, files, kPackagePath);
        reader.OpenPackage();
        table = MakeFileTable(1, image.storedOffsets, kDate);
        context.Texts = &texts;
        context.TempFolder = "C:\\TEMP\\";
        context.WininitPath = "C:\\WINDOWS\\WININIT.INI";
        context.PublisherContact = "Ulverin (www.ulverin.test)";
        context.Reader = &reader;
        context.Table = &table;
        context.AdvanceFilesGauge = [this](std::uint64_t n) { gauge += n; };
        files.MakeFolders(kFolder);
    }
    std::string Target(std::size_t index) const { return std::string(kFolder) + "\\" + table.Names[index]; }
    std::int64_t Position(std::size_t index) const { return table.StoredOffset[index]; }
    // What ExtractFileEntry returned, or its error's message.
    std::string Extract(std::size_t index) {
        try {
            return ExtractFileEntry(context, Target(index), index, false);
        } catch (const EHarbex& e) {
            return "error: " + e.Message();
        }
    }
    // Every file and folder with its content and date, the restart queue and
    // the calls made: what a run leaves and how it got there.
    std::string State() {
        std::ostringstream out;
        for (const auto& [key, node] : files.Store()->nodes)
            if (key.rfind("C:\\PKG", 0) != 0)
                out << node->path << (node->directory ? " <dir>" : "") << " " << node->content.size() << " "
                    << (node->content.size() < 16 ? node->content
                                                  : std::to_string(std::hash<std::string>()(node->content)))
                    << " " << node->lastWriteDos << "\n";
        for (const auto& move : restart.Moves()) out << "at restart: " << move.from << " -> " << move.to << "\n";
        const auto& c = files.counters;
        out << "calls: " << c.queries << " " << c.opensForReading << " " << c.creates << " " << c.dateSets << " "
            << c.directoriesCreated << " " << c.deletes << " " << c.moves << " " << c.tempFiles << "\n";
        out << "gauge: " << gauge << "\n";
        return out.str();
    }

    platform::fake::FakeFileSystem files;
    platform::OsFamily family = platform::OsFamily::WinNT;
    std::string windowsDirectory = "C:\\WINDOWS";
    platform::fake::FakeRestartQueue restart{files, family, windowsDirectory};
    TextTable texts = ExtractionTexts();
    ExtractionContext context{files, restart};
    PackageReader reader{files, kPackagePath};
    FileTable table;
    std::uint64_t gauge = 0;
};

// A run's requests, with what each returned, on a machine with or without
// the prefetch; setUp prepares the machine (old files, open files, quotas).
struct Requests {
    std::vector<std::size_t> planned;    // file indexes the prefetch is told of, in order
    std::vector<std::size_t> requested;  // file indexes the run extracts, in order
    bool servedAll = true;               // the thread hands over every request
};

std::string Outcome(const PackageImage& image, const Requests& run, std::optional<StoredFilePrefetch::Limits> limits,
                    const std::function<void(Machine&, std::size_t)>& before) {
    Machine m(image);
    before(m, 0);
    m.files.ResetCounters();
    std::unique_ptr<StoredFilePrefetch> prefetch;
    if (limits) {
        std::vector<std::int64_t> plan;
        for (std::size_t index : run.planned) plan.push_back(m.Position(index));
        prefetch = std::make_unique<StoredFilePrefetch>(m.reader, plan, *limits);
        m.context.Prefetch = prefetch.get();
    }
    std::string results;
    for (std::size_t index : run.requested) {
        before(m, index);
        results += m.Extract(index) + "\n";
    }
    m.context.Prefetch = nullptr;
    // Without this the comparisons below would hold for a prefetch that
    // never hands anything over.
    if (prefetch) {
        EXPECT_EQ(prefetch->Serving(), run.servedAll);
    }
    prefetch.reset();
    return results + m.State();
}

const StoredFilePrefetch::Limits kTight{1, 1};             // one piece and one file ahead at most
const StoredFilePrefetch::Limits kFarAhead{4u << 20, 64};  // many small files ahead

// With the thread, every request gives what it gives without: the same
// files, dates, errors, calls, restart queue and gauge, whatever the limits
// and whichever files the run passes over or asks for twice.
TEST(StoredFilePrefetchTest, ARunWritesWhatItWritesWithoutTheThread) {
    const PackageImage image = WritePackage(Layout());
    const auto none = [](Machine&, std::size_t) {};
    struct Case {
        const char* name;
        Requests run;
    } cases[] = {
        {"every file in order", {{1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6}}},
        {"files kept are passed over", {{1, 2, 3, 4, 5, 6}, {1, 4, 6}}},
        {"one file at two targets", {{2, 2, 5, 6}, {2, 2, 5, 6}}},
        {"a file outside the plan ends the thread", {{1, 2, 3}, {1, 5, 2, 3}, false}},
        {"the run stops early", {{1, 2, 3, 4, 5, 6}, {1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string without = Outcome(image, c.run, std::nullopt, none);
        for (const auto& limits : {StoredFilePrefetch::Limits{}, kTight, kFarAhead})
            EXPECT_EQ(Outcome(image, c.run, limits, none), without);
    }
}

// A failure in the middle of the run comes at the same file as without the
// thread, leaves the old file as it was, and the files after it are still
// written whole (the thread went on past it, or left it half-way).
TEST(StoredFilePrefetchTest, AFailingFileFailsAloneAndAtItsPlace) {
    PackageSpec layout = Layout();
    layout.damage.corruptStoredFile = 3;  // d.bin, 200,000 bytes
    const PackageImage damaged = WritePackage(layout);
    const PackageImage sound = WritePackage(Layout());
    const Requests every{{1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6}};
    struct Case {
        const char* name;
        const PackageImage& image;
        std::function<void(Machine&, std::size_t)> before;
        const char* error;  // expected in the outcome
    } cases[] = {
        {"a damaged stream", damaged,
         [](Machine& m, std::size_t index) {
             if (index == 0) m.files.PutFile(m.Target(4), "old d");
         },
         "error: file4 could not be read from the package."},
        {"a full disk", sound,
         [](Machine& m, std::size_t index) {
             if (index == 0) m.files.PutFile(m.Target(2), "old b");
             // Room for a.txt only while b.bin is written; plenty after.
             if (index == 2) m.files.SetQuota('C', m.files.Store()->UsedBytes('C') + 100000);
             if (index == 3) m.files.SetQuota('C', std::nullopt);
         },
         "error: C:\\App\\file2 could not be written."},
        {"an open target", sound,
         [](Machine& m, std::size_t index) {
             if (index == 0) {
                 m.files.PutFile(m.Target(5), "old e");
                 m.files.HoldOpen(m.Target(5));
             }
         },
         "at restart: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string without = Outcome(c.image, every, std::nullopt, c.before);
        EXPECT_NE(without.find(c.error), std::string::npos) << without;
        EXPECT_NE(without.find(" old "), std::string::npos) << without;
        for (const auto& limits : {StoredFilePrefetch::Limits{}, kTight, kFarAhead})
            EXPECT_EQ(Outcome(c.image, every, limits, c.before), without);
    }
}

// A file whose length field is damaged, or whose volume is not there,
// fails as it does without the thread: at the same file, with the same
// error, before anything of it is written, and the thread reads on past it
// (a volume that is missing fails every file in it, and only those).
TEST(StoredFilePrefetchTest, ADamagedHeaderOrAMissingVolumeFailsAtItsPlace) {
    const auto withLength = [](std::int32_t length) {
        PackageImage image = WritePackage(Layout());
        image.volumes[0].replace(image.storedOffsets[3], 4, Int32(length));  // d.bin
        return image;
    };
    PackageSpec spanned = Layout();
    spanned.spanSize = 1 << 20;
    const PackageImage inVolumes = WritePackage(spanned);
    ASSERT_GT(inVolumes.volumes.size(), 8u);
    const int lostVolume = LocatePosition(inVolumes.storedOffsets[3], spanned.spanSize).volume;
    const Requests every{{1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6}};
    struct Case {
        const char* name;
        PackageImage image;
        std::function<void(Machine&, std::size_t)> before;
        const char* error;  // expected in the outcome
    } cases[] = {
        {"a negative length", withLength(-7), [](Machine&, std::size_t) {},
         "error: file4 could not be read from the package."},
        {"a length that cuts the stream short", withLength(10), [](Machine&, std::size_t) {},
         "error: file4 could not be read from the package."},
        {"a missing volume", inVolumes,
         [&](Machine& m, std::size_t index) {
             if (index == 0) m.files.DeleteFile(VolumePath(kPackagePath, lostVolume));
         },
         "error: A part of the setup package is missing: C:\\PKG\\SETUP.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string without = Outcome(c.image, every, std::nullopt, c.before);
        EXPECT_NE(without.find(c.error), std::string::npos) << without;
        EXPECT_NE(without.find("C:\\App\\file6 4 last"), std::string::npos) << without;
        for (const auto& limits : {StoredFilePrefetch::Limits{}, kTight, kFarAhead})
            EXPECT_EQ(Outcome(c.image, every, limits, c.before), without);
    }
}

// Once a request falls outside the plan the thread is stopped and the
// reader is the caller's: every later request finds nothing prefetched.
TEST(StoredFilePrefetchTest, ARequestOutsideThePlanHandsTheReaderBack) {
    Machine m(WritePackage(Layout()));
    StoredFilePrefetch prefetch(m.reader, {m.Position(1), m.Position(2)});
    EXPECT_NE(prefetch.Take(m.Position(1)), nullptr);
    EXPECT_EQ(prefetch.Take(m.Position(6)), nullptr);
    EXPECT_EQ(prefetch.Take(m.Position(2)), nullptr);
    m.reader.SeekPackage(m.Position(5));
    EXPECT_EQ(m.reader.ReadInt32(), m.Position(6) - m.Position(5) - 4);
}

}  // namespace
}  // namespace harbex::package::testing
