// Stored file data through TSetupDataFileStream and the decompression
// stream, in one file and across volumes.
#include <gtest/gtest.h>

#include "common/Errors.h"
#include "package/reader/DecompressionStream.h"
#include "package/reader/PackageReader.h"
#include "package/reader/SetupDataFileStream.h"
#include "package/Volumes.h"
#include "prompts/DialogVolumePrompt.h"
#include "PackageFixture.h"

namespace harbex::package {
namespace {

using platform::MsgAnswer;
using platform::MsgButtons;
using testing::Install;
using testing::kPackagePath;
using testing::MinimalSpec;
using testing::Noise;

// A stored file is a four-byte length followed by that many compressed bytes. The seek has to come
// first, because the length is read at the new position and then limits what the source hands to
// the inflater.
std::string Extract(PackageReader& reader, std::int32_t offset) {
    reader.SeekPackage(offset);
    TSetupDataFileStream source(reader, reader.ReadInt32());
    TDecompressionStream inflater(source);
    // One buffer serves every piece. The last piece is usually shorter, so only the bytes just
    // read are appended; a read of zero bytes ends the loop.
    std::string out, piece(format::kExtractChunk, '\0');
    while (std::size_t got = inflater.Read(&piece[0], piece.size())) out.append(piece, 0, got);
    // The inflater must have used up all the stored bytes. A remainder would mean that the stream
    // ended before its stated length.
    EXPECT_EQ(source.Remaining(), 0);
    return out;
}

// Positions run on through the volumes as if they were one file, and volumes count from one. With
// a span of 1024, position 1023 is the last byte of volume 1 and 1024 the first of volume 2.
int VolumeOf(std::int64_t position, std::int32_t span) { return LocatePosition(position, span).volume; }

class VolumeStream : public ::testing::Test {
protected:
    // Span 1024: file 0 from volume 1 into 2, file 1 from volume 2 to 4.
    void SetUp() override {
        spec = MinimalSpec();
        spec.spanSize = 1024;
        // Noise hardly compresses, so the stored sizes stay close to 700 and 2200 bytes and are
        // large enough to spill over several volumes. The uninstaller stays behind them as the
        // third stored file.
        spec.storedFiles.insert(spec.storedFiles.begin(), {{"a.bin", Noise(700, 1)}, {"b.bin", Noise(2200, 2)}});
        image = Install(spec, fake);
        // The tests below take away volumes by number, so they mean something only with exactly
        // this layout.
        ASSERT_EQ(image.volumes.size(), 4u);
    }
    std::string VolumeName(int n) { return VolumePath(kPackagePath, n); }
    // The content is copied before the file is deleted, so that a test can put the volume back
    // later.
    std::string Remove(int n) {
        std::string content = *fake.Files().Content(VolumeName(n));
        fake.Files().DeleteFile(VolumeName(n));
        return content;
    }

    platform::fake::FakePlatform fake;
    PackageSpec spec;
    PackageImage image;
    // The prompt is built on the dialog of the fake platform, so it has to be declared after it:
    // members are set up in the order of their declaration.
    prompts::DialogVolumePrompt prompt{fake.Dialog()};
};

TEST_F(VolumeStream, StoredFileCrossesVolumesAndEachMissingOneIsAskedFor) {
    std::int32_t start = image.storedOffsets[1];
    ASSERT_EQ(VolumeOf(start, 1024), 2);
    // The byte before the next stored file lies in volume 4, so the second file runs from volume 2
    // through all of 3 and into 4.
    ASSERT_EQ(VolumeOf(image.storedOffsets[2] - 1, 1024), 4);
    std::string third = Remove(3), fourth = Remove(4);
    // Only prompts for disk 3 are counted, since the count goes up behind the test of the text.
    // The first of them is answered with Ok while the volume is still missing, which makes the
    // reader ask again.
    int asked = 0;
    fake.Dialog().onShow = [&](const platform::MessageBoxSpec& box) -> std::optional<MsgAnswer> {
        // Volume 3 turns up only after the second prompt.
        if (box.text == "Insert disk 3" && ++asked == 2) fake.Files().PutFile(VolumeName(3), third);
        if (box.text == "Insert disk 4") fake.Files().PutFile(VolumeName(4), fourth);
        return MsgAnswer::Ok;
    };
    PackageReader reader(fake.Files(), kPackagePath, &prompt);
    // Opening needs volume 1 alone, so the two missing volumes are not noticed until the file data
    // reaches them.
    reader.OpenPackage();
    reader.SetMissingVolumeText("Insert disk %d");

    EXPECT_EQ(Extract(reader, start), spec.storedFiles[1].content);
    EXPECT_EQ(reader.CurrentVolume(), 4);
    std::vector<std::string> texts;
    for (const auto& box : fake.Dialog().shown) {
        texts.push_back(box.text);
        EXPECT_EQ(box.buttons, MsgButtons::OkCancel);
    }
    // Disk 3 is asked for twice and disk 4 once. Once a volume has been found there is no further
    // prompt for it.
    EXPECT_EQ(texts, (std::vector<std::string>{"Insert disk 3", "Insert disk 3", "Insert disk 4"}));
    // Back to an earlier volume, and on to the uninstaller.
    EXPECT_EQ(Extract(reader, image.storedOffsets[0]), spec.storedFiles[0].content);
    EXPECT_EQ(Extract(reader, image.storedOffsets[2]), spec.storedFiles[2].content);
}

TEST_F(VolumeStream, CancelEndsTheReadAndALaterSeekAsksAgain) {
    std::string third = Remove(3);
    // The answer refuses the prompt for volume 3, and the read then ends with an error that names
    // the file it was looking for.
    fake.Dialog().Answer(MsgAnswer::Cancel);
    PackageReader reader(fake.Files(), kPackagePath, &prompt);
    reader.OpenPackage();
    try {
        Extract(reader, image.storedOffsets[1]);
        FAIL() << "no error";
    } catch (const EHarbex& e) {
        EXPECT_NE(e.Message().find("C:\\Pkg\\setup.003"), std::string::npos) << e.Message();
        EXPECT_EQ(e.Kind(), ErrorKind::MissingVolume);
    }
    // The same reader is used again after its failure. Extract starts with a seek back to volume
    // 2, so nothing of the broken read may be left over.
    fake.Files().PutFile(VolumeName(3), third);
    EXPECT_EQ(Extract(reader, image.storedOffsets[1]), spec.storedFiles[1].content);
}

TEST_F(VolumeStream, WithoutAPromptAMissingVolumeFailsAtOnce) {
    Remove(2);
    PackageReader reader(fake.Files(), kPackagePath);
    reader.OpenPackage();
    EXPECT_THROW(Extract(reader, image.storedOffsets[1]), EHarbex);
}

TEST_F(VolumeStream, ShortVolumeInTheMiddleIsDamageNotTheEnd) {
    // The third volume is number 2 in the list and loses 24 of its 1024 bytes. Going on to volume
    // 4 would join data that does not belong together, so the reader must stop at the gap.
    fake.Files().PutFile(VolumeName(3), image.volumes[2].substr(0, 1000));
    PackageReader reader(fake.Files(), kPackagePath, &prompt);
    reader.OpenPackage();
    try {
        Extract(reader, image.storedOffsets[1]);
        FAIL() << "no error";
    } catch (const EHarbex& e) {
        EXPECT_EQ(e.Message(), "Read beyond end of file");
    }
}

// Written out, not built with the function under test.
TEST(VolumeNames, TheNumberReplacesTheExtensionOfTheFileNameOnly) {
    // Volume 1 is the package itself and keeps its name. From 2 on the number has at least three
    // digits: 2 gives 002, while 1234 is written in full. Dots in a folder name do not count,
    // whether the folder ends in a backslash, a slash or a drive colon, and of several extensions
    // only the last is replaced.
    struct Case {
        const char* package;
        int volume;
        const char* expected;
    } cases[] = {
        {"C:\\PKG\\SETUP.HBX", 1, "C:\\PKG\\SETUP.HBX"},
        {"C:\\PKG\\SETUP.HBX", 2, "C:\\PKG\\SETUP.002"},
        {"C:\\PKG\\SETUP.HBX", 12, "C:\\PKG\\SETUP.012"},
        {"C:\\PKG\\SETUP.HBX", 1234, "C:\\PKG\\SETUP.1234"},
        {"C:\\my.disks\\SETUP", 2, "C:\\my.disks\\SETUP.002"},
        {"C:\\my.disks\\SETUP.HBX", 3, "C:\\my.disks\\SETUP.003"},
        {"D:SETUP", 2, "D:SETUP.002"},
        {"a.b/setup", 2, "a.b/setup.002"},
        {"C:\\PKG\\archive.tar.hbx", 2, "C:\\PKG\\archive.tar.002"},
    };
    for (const auto& c : cases) EXPECT_EQ(VolumePath(c.package, c.volume), c.expected) << c.package << " " << c.volume;
}

TEST(VolumeBoundary, FileEndingAtAVolumeEndDoesNotOpenTheNext) {
    // Level 0 makes the stored size predictable: content + 11 bytes of zlib.
    PackageSpec spec = MinimalSpec();
    spec.spanSize = 1024;
    spec.compressionLevel = 0;
    spec.storedFiles.insert(spec.storedFiles.begin(), {"a.bin", "x"});
    // This first writing only serves to find out where the stored data begins. The real content is
    // put in afterwards; the check of the second offset confirms that the start did not move.
    std::int32_t head = WritePackage(spec).storedOffsets[0];
    // The 4 is the length field. If the data began at 600, the content would be 409 bytes, and 600
    // + 4 + 409 + 11 ends exactly at 1024.
    spec.storedFiles[0].content = Noise(static_cast<std::size_t>(1024 - head - 4 - 11));
    platform::fake::FakePlatform fake;
    PackageImage image = Install(spec, fake);
    ASSERT_EQ(image.storedOffsets[1], 1024);
    fake.Files().DeleteFile(VolumePath(kPackagePath, 2));

    PackageReader reader(fake.Files(), kPackagePath);  // no prompt: opening volume 2 would fail
    reader.OpenPackage();
    EXPECT_EQ(Extract(reader, image.storedOffsets[0]), spec.storedFiles[0].content);
    // A volume is opened when a byte of it is needed, not when the one before it is used up.
    // Volume 2 is gone, so opening it early would have failed.
    EXPECT_EQ(reader.CurrentVolume(), 1);
}

TEST(VolumeBoundary, LengthFieldIsNeverSplitAcrossVolumes) {
    PackageSpec spec = MinimalSpec();
    spec.spanSize = 1024;
    spec.compressionLevel = 0;
    spec.storedFiles.insert(spec.storedFiles.begin(), {"a.bin", "x"});
    std::int32_t head = WritePackage(spec).storedOffsets[0];
    // Two bytes less than a full volume: with a start of 600 the content is 407 bytes and the file
    // ends at 1022. The next length field needs four bytes and does not fit in the two that
    // remain.
    spec.storedFiles[0].content = Noise(static_cast<std::size_t>(1024 - head - 4 - 11 - 2));
    PackageImage image = WritePackage(spec);
    EXPECT_EQ(image.storedOffsets[1], 1024);  // padded past the two bytes left
    EXPECT_EQ(image.volumes[0].size(), 1024u);
}

// Four bytes left: the length fits flush against the volume's end, and the
// data starts the next volume.
TEST(VolumeBoundary, ALengthFieldMayEndOnAVolumesLastByte) {
    PackageSpec spec = MinimalSpec();
    spec.spanSize = 2048;
    spec.compressionLevel = 0;
    spec.storedFiles.insert(spec.storedFiles.begin(), {"a.bin", "x"});
    // The second file goes between the first one and the uninstaller, so its offset is the one at
    // index 1.
    spec.storedFiles.insert(spec.storedFiles.begin() + 1, {"b.bin", "second file"});
    std::int32_t head = WritePackage(spec).storedOffsets[0];
    // With a start of 600 the content is 1429 bytes, and 600 + 4 + 1429 + 11 ends at 2044. The
    // next length field then takes 2044 to 2047.
    spec.storedFiles[0].content = Noise(static_cast<std::size_t>(2048 - head - 4 - 11 - 4));
    platform::fake::FakePlatform fake;
    PackageImage image = Install(spec, fake);
    ASSERT_EQ(image.storedOffsets[1], 2044);
    ASSERT_EQ(image.volumes[0].size(), 2048u);

    PackageReader reader(fake.Files(), kPackagePath);
    reader.OpenPackage();
    EXPECT_EQ(Extract(reader, image.storedOffsets[1]), "second file");
    // The length came from volume 1 and the data from volume 2, so the reader changed volumes
    // between the two.
    EXPECT_EQ(reader.CurrentVolume(), 2);
}

TEST(VolumeBoundary, SetupDataThatDoesNotFitInVolumeOneIsRefused) {
    PackageSpec spec = MinimalSpec();
    spec.spanSize = 200;
    // Only stored file data may run across volumes. The sections have to lie in volume 1 as a
    // whole, and 200 bytes are too few for them, so the writer refuses.
    EXPECT_THROW(WritePackage(spec), EHarbex);
}

// The name becomes part of the test's name. A span of zero stands for a package in a single file.
struct StreamCase {
    const char* name;
    std::int32_t spanSize;
};

class SingleAndSpanned : public ::testing::TestWithParam<StreamCase> {};

TEST_P(SingleAndSpanned, DamagedStoredDataFailsWithError) {
    PackageSpec spec = MinimalSpec();
    spec.spanSize = GetParam().spanSize;
    // The noise keeps the packed data well above 1024 bytes, so in the spanned case the damaged
    // file crosses a volume end. The error must be the same in both cases.
    spec.storedFiles.insert(spec.storedFiles.begin(), {"a.bin", std::string(5000, 'a') + Noise(3000)});
    spec.damage.corruptStoredFile = 0;
    platform::fake::FakePlatform fake;
    PackageImage image = Install(spec, fake);
    PackageReader reader(fake.Files(), kPackagePath);
    reader.OpenPackage();
    try {
        Extract(reader, image.storedOffsets[0]);
        FAIL() << "no error";
    } catch (const EHarbex& e) {
        EXPECT_EQ(e.Message(), "error");
        EXPECT_EQ(e.Kind(), ErrorKind::Decompression);
    }
}

TEST_P(SingleAndSpanned, PackageCutInsideStoredDataFailsWithReadBeyondEnd) {
    PackageSpec spec = MinimalSpec();
    spec.spanSize = GetParam().spanSize;
    PackageImage whole = WritePackage(spec);
    // The uninstaller is the only stored file, so the last five bytes of the package belong to its
    // data. They are counted over all volumes together.
    spec.damage.truncateAfter = whole.TotalSize() - 5;
    platform::fake::FakePlatform fake;
    Install(spec, fake);
    PackageReader reader(fake.Files(), kPackagePath);
    reader.OpenPackage();
    try {
        // The offset comes from the uncut package; cutting the end does not move where the file
        // starts.
        Extract(reader, whole.storedOffsets[0]);
        FAIL() << "no error";
    } catch (const EHarbex& e) {
        EXPECT_EQ(e.Message(), "Read beyond end of file");
        EXPECT_EQ(e.Kind(), ErrorKind::InOut);
    }
}

// The names given here end the test names, so they must differ from each other and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Package, SingleAndSpanned,
                         ::testing::Values(StreamCase{"single", 0}, StreamCase{"spanned", 1024}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SetupDataFileStream, OnlyTheCurrentPositionMayBeAskedFor) {
    platform::fake::FakePlatform fake;
    PackageImage image = Install(MinimalSpec(), fake);
    PackageReader reader(fake.Files(), kPackagePath);
    reader.OpenPackage();
    reader.SeekPackage(image.storedOffsets[0]);
    TSetupDataFileStream stream(reader, reader.ReadInt32());
    char buffer[3];
    EXPECT_EQ(stream.Read(buffer, 3), 3u);
    // The answer counts from the start of this file's data, not from the start of the package.
    // Asking for the current position is the one seek that is allowed.
    EXPECT_EQ(stream.Seek(0, SeekOrigin::Current), 3);
    // A seek to the beginning or the end is refused even with a distance of zero, and so is a
    // single byte forward from the current position.
    for (auto [offset, origin] :
         {std::pair{1, SeekOrigin::Current}, std::pair{0, SeekOrigin::Beginning}, std::pair{0, SeekOrigin::End}}) {
        try {
            stream.Seek(offset, origin);
            FAIL() << "no error";
        } catch (const EHarbex& e) {
            EXPECT_EQ(e.Message(), "Invalid stream operation");
        }
    }
    EXPECT_THROW(stream.Write(buffer, 1), EHarbex);
}

// A stored length of zero gives no bytes and no error, although it holds no zlib stream.
// DecompressBuffer differs here and refuses empty input.
TEST(SetupDataFileStream, ZeroLengthDataIsAnEmptyFile) {
    platform::fake::FakePlatform fake;
    Install(MinimalSpec(), fake);
    PackageReader reader(fake.Files(), kPackagePath);
    reader.OpenPackage();
    TSetupDataFileStream source(reader, 0);
    TDecompressionStream inflater(source);
    char buffer[16];
    EXPECT_EQ(inflater.Read(buffer, sizeof buffer), 0u);
}

}  // namespace
}  // namespace harbex::package
