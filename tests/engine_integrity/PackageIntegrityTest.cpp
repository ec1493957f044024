// The volumes' lengths and the stored files' contents, checked before the
// run: packages cut short, changed inside, or with volumes still to come.
#include <gtest/gtest.h>

#include "common/Errors.h"
#include "engine/PackageIntegrity.h"
#include "package/Crc32.h"
#include "package/PackageMessages.h"
#include "package/reader/PackageReader.h"
#include "package/writer/PackageWriter.h"
#include "package/Volumes.h"
#include "platform/fake/FakePlatform.h"

namespace harbex::engine {
namespace {

constexpr const char* kPath = "C:\\PKG\\SETUP.HBX";

// Bytes that do not compress, so that sizes on disk are predictable.
std::string Noise(std::size_t size, std::uint32_t seed) {
    std::string bytes(size, '\0');
    std::uint32_t x = seed;
    for (auto& b : bytes) {
        x = x * 1103515245u + 12345u;
        b = static_cast<char>(x >> 24);
    }
    return bytes;
}

class PackageIntegrityTest : public ::testing::Test {
protected:
    PackageIntegrityTest() {
        spec.texts = {"T0"};
        spec.components.push_back({});
        spec.components[0].name = "Core";
        // Larger than a piece handed to the workers (its pieces follow one
        // another), small ones handed over together, an empty one, the
        // uninstaller last.
        spec.storedFiles = {{"big.bin", Noise(2500000, 1)},
                            {"small.txt", "small"},
                            {"empty.txt", ""},
                            {"uninstall.exe", Noise(3000, 2)}};
    }

    // Writes the package and reads back the file table it would have.
    void Save() {
        image = package::WritePackage(spec);
        fake.Files().MakeFolders("C:\\PKG");
        package::SaveVolumes(image, fake.Files(), kPath);
        table = {};
        for (std::size_t i = 0; i < spec.storedFiles.size(); ++i) {
            const auto& file = spec.storedFiles[i];
            table.Names.push_back(file.name);
            table.StoredOffset.push_back(image.storedOffsets[i]);
            table.DosDateTime.push_back(0);
            table.VersionLs.push_back(package::kNoVersion);
            table.VersionMs.push_back(0);
            table.Size.push_back(static_cast<std::uint32_t>(file.content.size()));
            table.Crc32.push_back(package::Crc32Of(file.content));
        }
    }

    std::string VolumeName(int volume) const { return package::VolumePath(kPath, volume); }
    void CutVolume(int volume, std::size_t bytes) {
        std::string content = *fake.Files().Content(VolumeName(volume));
        fake.Files().PutFile(VolumeName(volume), content.substr(0, content.size() - bytes));
    }

    // The check as preparation runs it; the message of a damaged file names
    // its index.
    void Check(unsigned threads = 0) {
        package::PackageReader reader(fake.Files(), kPath);
        reader.OpenPackage();
        CheckVolumeLengths(reader, fake.Files(), table, 0);
        VerifyStoredFiles(
            reader, fake.Files(), table, 0, [](std::size_t index) { return "damaged " + std::to_string(index); },
            threads);
    }
    std::string CheckError(unsigned threads = 0) {
        try {
            Check(threads);
        } catch (const EHarbex& e) {
            return e.what();
        }
        return "";
    }

    platform::fake::FakePlatform fake;
    package::PackageSpec spec;
    package::PackageImage image;
    package::FileTable table;
};

TEST_F(PackageIntegrityTest, AWholePackagePassesOnAnyNumberOfThreads) {
    Save();
    for (unsigned threads : {1u, 3u, 0u}) EXPECT_EQ(CheckError(threads), "") << threads << " threads";
}

TEST_F(PackageIntegrityTest, APackageCutAnywhereInItsStoredDataIsTooShort) {
    Save();
    const std::size_t size = image.volumes[0].size();
    const std::size_t data = static_cast<std::size_t>(image.storedOffsets[0]);
    const std::string whole = image.volumes[0];
    for (std::size_t keep : {data + 2, data + (size - data) / 4, data + (size - data) / 2, size - 1}) {
        fake.Files().PutFile(kPath, whole.substr(0, keep));
        package::PackageReader reader(fake.Files(), kPath);
        reader.OpenPackage();
        try {
            CheckVolumeLengths(reader, fake.Files(), table, 0);
            ADD_FAILURE() << "a package cut after " << keep << " of " << size << " bytes passed";
        } catch (const EHarbex& e) {
            EXPECT_EQ(e.Kind(), ErrorKind::InOut);
            EXPECT_STREQ(e.what(), harbex::messages::kReadBeyondEnd);
        }
    }
}

TEST_F(PackageIntegrityTest, APlaceOutsideItsVolumeIsRefused) {
    spec.spanSize = 100000;
    Save();
    // A length field that would cross into the next volume.
    table.StoredOffset[1] = spec.spanSize - 2;
    package::PackageReader reader(fake.Files(), kPath);
    reader.OpenPackage();
    EXPECT_THROW(
        {
            try {
                CheckVolumeLengths(reader, fake.Files(), table, 0);
            } catch (const EHarbex& e) {
                EXPECT_STREQ(e.what(), package::messages::kBadPosition);
                throw;
            }
        },
        EHarbex);
}

TEST_F(PackageIntegrityTest, ChangedContentIsFoundInEachFileAndTheFirstIsNamed) {
    struct Case {
        const char* what;
        std::optional<std::size_t> corrupt;  // the writer damages this file's stream
        std::function<void(package::FileTable&)> change;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"a damaged stream in a small file", 1, nullptr, "damaged 1"},
        {"a damaged stream in the last file", 3, nullptr, "damaged 3"},
        {"another CRC of the large file", std::nullopt, [](auto& t) { t.Crc32[0] ^= 1; }, "damaged 0"},
        {"another CRC", std::nullopt, [](auto& t) { t.Crc32[1] ^= 1; }, "damaged 1"},
        {"another size", std::nullopt, [](auto& t) { t.Size[2] = 1; }, "damaged 2"},
        {"two files: the first in package order", std::nullopt, [](auto& t) { t.Crc32[3] ^= 1, t.Crc32[0] ^= 1; },
         "damaged 0"},
    };
    for (const Case& c : cases) {
        spec.damage = {};
        spec.damage.corruptStoredFile = c.corrupt;
        Save();
        if (c.change) c.change(table);
        for (unsigned threads : {1u, 4u}) EXPECT_EQ(CheckError(threads), c.error) << c.what << ", " << threads;
    }
}

TEST_F(PackageIntegrityTest, AByteChangedInsideTheDataIsFound) {
    Save();
    const std::string whole = image.volumes[0];
    for (std::size_t i = 0; i + 1 < spec.storedFiles.size(); ++i) {
        if (spec.storedFiles[i].content.empty()) continue;
        std::string changed = whole;
        // Past the length field and the zlib header.
        changed[static_cast<std::size_t>(image.storedOffsets[i]) + 10] ^= 0x20;
        fake.Files().PutFile(kPath, changed);
        EXPECT_EQ(CheckError(), "damaged " + std::to_string(i)) << spec.storedFiles[i].name;
    }
}

// More small files than the buffers in flight hold: they share buffers
// that do not divide evenly among them, and the buffers go round several
// times. Each file is judged by its own bytes, wherever its buffer was.
TEST_F(PackageIntegrityTest, SmallFilesInSharedBuffersAreJudgedEachByItsOwnBytes) {
    const std::size_t sizes[] = {1040000, 600000, 450000, 3, 0, 700000, 1};
    spec.storedFiles.clear();
    for (std::uint32_t i = 0; i < 42; ++i)
        spec.storedFiles.push_back({"f" + std::to_string(i) + ".bin", Noise(sizes[i % 7], i + 7)});
    Save();
    for (unsigned threads : {1u, 4u}) EXPECT_EQ(CheckError(threads), "") << threads << " threads";

    const std::string whole = image.volumes[0];
    for (std::size_t damaged : {1u, 22u, 40u}) {
        std::string changed = whole;
        changed[static_cast<std::size_t>(image.storedOffsets[damaged]) + 10] ^= 0x20;
        fake.Files().PutFile(kPath, changed);
        for (unsigned threads : {1u, 4u})
            EXPECT_EQ(CheckError(threads), "damaged " + std::to_string(damaged)) << threads << " threads";
    }
}

TEST_F(PackageIntegrityTest, VolumesNotPresentAreLeftToTheRun) {
    spec.spanSize = 100000;
    Save();
    ASSERT_GE(image.volumes.size(), 6u);
    const int last = static_cast<int>(image.volumes.size());
    // A middle volume and the last one still to come: nothing to check
    // there, and nobody is asked for them now (the reader has no prompt).
    fake.Files().DeleteFile(VolumeName(3));
    EXPECT_EQ(CheckError(), "");
    fake.Files().DeleteFile(VolumeName(last));
    EXPECT_EQ(CheckError(), "");
}

TEST_F(PackageIntegrityTest, AShortVolumePresentIsTooShort) {
    spec.spanSize = 100000;
    Save();
    const int last = static_cast<int>(image.volumes.size());
    for (int volume : {2, last}) {
        Save();
        CutVolume(volume, 1);
        EXPECT_EQ(CheckError(), harbex::messages::kReadBeyondEnd) << "volume " << volume;
    }
}

}  // namespace
}  // namespace harbex::engine
