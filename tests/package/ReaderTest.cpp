// Opening a package, raw values, blocks and in-memory inflation.
#include <gtest/gtest.h>
#include <zlib.h>

#include "common/Errors.h"
#include "package/reader/Decompress.h"
#include "package/reader/PackageReader.h"
#include "package/reader/PackageSections.h"
#include "PackageFixture.h"

namespace harbex::package {
namespace {

using testing::Install;
using testing::kPackagePath;
using testing::MinimalSpec;

// The result is a whole zlib stream: two header bytes, the deflate data and a four-byte Adler-32
// at the end. The damage tests below count on that layout. compressBound gives the worst-case
// size, so compress2 has room for any input; size then holds the length really written and the
// string is cut to it.
std::string Deflate(const std::string& bytes) {
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    std::string out(size, '\0');
    compress2(reinterpret_cast<Bytef*>(&out[0]), &size, reinterpret_cast<const Bytef*>(bytes.data()),
              static_cast<uLong>(bytes.size()), 9);
    out.resize(size);
    return out;
}

// Hands the raised error back by value, so that a test can check its message and its kind after
// the reader has thrown. An exception of another type passes through and fails the test by itself.
template <typename F>
EHarbex CatchError(F f) {
    try {
        f();
    } catch (const EHarbex& e) {
        return e;
    }
    // ADD_FAILURE and not FAIL, because the fatal form returns without a value and so compiles
    // only in a void function.
    ADD_FAILURE() << "no error raised";
    return EHarbex("");
}

TEST(PackageReader, ReadsSetupDataAfterAStubOrRightAfterTheHeader) {
    for (std::string stub : {std::string(), std::string(600, 'S')}) {
        platform::fake::FakePlatform fake;
        PackageSpec spec = MinimalSpec();
        spec.stub = stub;
        PackageImage image = Install(spec, fake);
        // The four-byte pointer to the setup data ends the header at bytes 144 to 147, so without
        // a stub the data can start at 148. A stub of 600 bytes covers the header, and the data
        // follows it at 600.
        EXPECT_EQ(image.dataOffset, stub.empty() ? 148u : 600u);

        PackageReader reader(fake.Files(), kPackagePath);
        reader.OpenPackage();
        EXPECT_EQ(reader.DataOffset(), static_cast<std::int32_t>(image.dataOffset));
        EXPECT_EQ(reader.SpanSize(), 0);
        EXPECT_EQ(reader.CurrentVolume(), 1);
        PackageSections sections(reader);
        // The text table is read straight after the opening, so a right text also shows that
        // OpenPackage left the reader exactly at the first section.
        EXPECT_EQ(sections.ReadTextTable().GetText(74), "text 74");
    }
}

TEST(PackageReader, SeeksAndReadsGiveThePackageBytesAroundTheReadAhead) {
    // A stub larger than the read-ahead, so that seeks land in it, before
    // it and beyond it, and one read is larger than it.
    platform::fake::FakePlatform fake;
    PackageSpec spec = MinimalSpec();
    spec.stub.resize(200000);
    // The second term keeps the pattern from repeating every 256 bytes: offset 0 holds 0, while
    // offset 256 gives 1792 + 1, which is 1 as a byte. A seek that is off by 256 therefore shows
    // up.
    for (std::size_t i = 0; i < spec.stub.size(); ++i) spec.stub[i] = static_cast<char>(i * 7 + i / 251);
    PackageImage image = Install(spec, fake);
    const std::string& bytes = image.volumes[0];
    const std::int64_t data = image.dataOffset;

    PackageReader reader(fake.Files(), kPackagePath);
    reader.OpenPackage();
    struct Step {
        std::int64_t at;
        std::size_t count;
    };
    const Step steps[] = {
        {data, 4},        // right after the opening's own reads
        {data + 40, 16},  // forward, still read ahead
        {data + 1, 8},    // back, still read ahead
        {10, 3},          // far back
        {13, 2},          // the next bytes exactly
        {70000, 5},       // forward past what was read ahead
        {5, 100000},      // one read larger than the read-ahead
        {100005, 6},      // right after it
        {data - 2, 6},    // across the start of the setup data
    };
    // The steps share one reader and depend on their order. The read at 13 is the next one only
    // because the step before it took three bytes from 10, and 100005 is where the large read from
    // 5 ends.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.at);
        reader.SeekPackage(step.at);
        std::string got(step.count, '\0');
        reader.ReadRaw(&got[0], got.size());
        EXPECT_EQ(got, bytes.substr(static_cast<std::size_t>(step.at), step.count));
        EXPECT_EQ(reader.Position(), step.at + static_cast<std::int64_t>(step.count));
    }
    // The end of the file is still the end, whatever was read ahead.
    reader.SeekPackage(static_cast<std::int64_t>(bytes.size()) - 2);
    // Four bytes are asked for where two are left. The read has to fail as a whole and not hand
    // over the two.
    std::uint8_t tail[4];
    EXPECT_EQ(CatchError([&] { reader.ReadRaw(tail, sizeof tail); }).Kind(), ErrorKind::InOut);
}

TEST(PackageReader, EmptyAndNegativeBlocksConsumeOnlyTheirLength) {
    // INT32_MIN is in the list because its positive counterpart does not fit in 32 bits, so a
    // reader that negated the length would go wrong there.
    for (std::int32_t length : {0, -5, INT32_MIN}) {
        platform::fake::FakePlatform fake;
        PackageSpec spec = MinimalSpec();
        spec.damage.negativeBlockAt = format::Section::TextTable;
        spec.damage.negativeLength = length;
        Install(spec, fake);
        PackageReader reader(fake.Files(), kPackagePath);
        reader.OpenPackage();
        std::int64_t before = reader.Position();
        EXPECT_EQ(reader.ReadBlock(), "");
        // Only the four bytes of the length are used up. A length taken as a skip distance would
        // move the position elsewhere.
        EXPECT_EQ(reader.Position(), before + 4);
        // The information record follows at once.
        EXPECT_EQ(reader.ReadBlock().substr(0, 7), "Ulverin");
    }
}

TEST(PackageReader, TruncatedPackageFailsWithReadBeyondEnd) {
    PackageImage whole = WritePackage(MinimalSpec());
    // Inside the header pointer, inside SpanSize, inside the text block.
    const std::size_t lastSectionByte = static_cast<std::size_t>(whole.storedOffsets[0]) - 1;
    for (std::size_t cut : {std::size_t(146), std::size_t(150), std::size_t(170), lastSectionByte}) {
        SCOPED_TRACE(cut);
        platform::fake::FakePlatform fake;
        PackageSpec spec = MinimalSpec();
        spec.damage.truncateAfter = cut;
        Install(spec, fake);
        PackageReader reader(fake.Files(), kPackagePath);
        // The whole reading order stands in one lambda because each cut fails at another place:
        // 146 and 150 already in OpenPackage, the last one only in ReadUpdateOptions, after all
        // the other sections have been read.
        EHarbex e = CatchError([&] {
            reader.OpenPackage();
            PackageSections s(reader);
            ReadLeadingSections(s);
            std::vector<Component> components = s.ReadComponents();
            s.ReadFileTable({});
            testing::TagExpander expander;
            s.ReadFolderTrees(components, expander);
            s.ReadRegistryData();
            s.ReadFileTypes();
            s.ReadFinishOptions();
            s.ReadUninstallOptions();
            s.ReadUpdateOptions();
        });
        EXPECT_EQ(e.Message(), "Read beyond end of file");
        EXPECT_EQ(e.Kind(), ErrorKind::InOut);
    }
}

TEST(PackageReader, DamagedBlockFailsWithDecompressionError) {
    platform::fake::FakePlatform fake;
    PackageSpec spec = MinimalSpec();
    spec.damage.corruptBlockAt = format::Section::TextTable;
    Install(spec, fake);
    PackageReader reader(fake.Files(), kPackagePath);
    reader.OpenPackage();
    // The block still has its full length here, so the failure comes from inflating it. That is
    // why the kind is Decompression, where a package that is too short gives InOut.
    EHarbex e = CatchError([&] { reader.ReadBlock(); });
    EXPECT_EQ(e.Message(), "error");
    EXPECT_EQ(e.Kind(), ErrorKind::Decompression);
}

TEST(PackageReader, MissingPackageFileIsAnInputError) {
    platform::fake::FakePlatform fake;
    PackageReader reader(fake.Files(), "C:\\nowhere\\setup.dat");
    EXPECT_EQ(CatchError([&] { reader.OpenPackage(); }).Kind(), ErrorKind::InOut);
}

TEST(PackageReader, NegativeDataOffsetIsRefused) {
    platform::fake::FakePlatform fake;
    std::string bytes(148, '\0');
    // All four pointer bytes set make -1 as a signed 32-bit number. The file is long enough to
    // hold the pointer, so it is the value that is refused and not a short read.
    bytes[144] = bytes[145] = bytes[146] = bytes[147] = '\xFF';
    fake.Files().PutFile(kPackagePath, bytes);
    PackageReader reader(fake.Files(), kPackagePath);
    EXPECT_EQ(CatchError([&] { reader.OpenPackage(); }).Kind(), ErrorKind::InOut);
}

TEST(DecompressBuffer, GrowsByTheRoundedInputLength) {
    // 300 compressed bytes: step 512, starting at 512 without a hint.
    std::string plain = testing::Noise(290) + std::string(3000, 'a');
    std::string packed = Deflate(plain);
    // The expected step of 512 holds only for a packed size from 257 to 512. If the compressed
    // size ever leaves that range, the test stops here and not at a puzzling list of capacities.
    ASSERT_GT(packed.size(), 256u);
    ASSERT_LE(packed.size(), 512u);
    std::vector<std::size_t> capacities;
    EXPECT_EQ(DecompressBuffer(packed.data(), packed.size(), 0, &capacities), plain);
    std::vector<std::size_t> expected;
    // The list ends with the first capacity that holds the text. For 3290 bytes the limit is 3802,
    // so it runs 512, 1024 and so on up to 3584.
    for (std::size_t c = 512; c < plain.size() + 512; c += 512) expected.push_back(c);
    EXPECT_EQ(capacities, expected);
}

TEST(DecompressBuffer, HintOfTheExactSizeNeedsNoGrowth) {
    std::string plain = testing::Noise(95);
    std::string packed = Deflate(plain);
    std::vector<std::size_t> capacities;
    EXPECT_EQ(DecompressBuffer(packed.data(), packed.size(), 95, &capacities), plain);
    // A single entry means that the output filled the buffer to its last byte and the end of the
    // stream was still recognised without asking for more room.
    EXPECT_EQ(capacities, std::vector<std::size_t>{95});
}

TEST(DecompressBuffer, RefusesDamagedAndShortenedStreams) {
    std::string packed = Deflate(std::string(5000, 'x') + testing::Noise(100));
    std::string badAdler = packed;
    // The last byte belongs to the Adler-32, so the data itself inflates completely and only the
    // checksum can give the damage away.
    badAdler.back() = static_cast<char>(badAdler.back() ^ 1);
    // Six bytes are the four of the checksum and two of the deflate data.
    std::string cut = packed.substr(0, packed.size() - 6);
    for (const std::string& input : {badAdler, cut, std::string("not zlib at all"), std::string()}) {
        EHarbex e = CatchError([&] { DecompressBuffer(input.data(), input.size(), 0); });
        EXPECT_EQ(e.Message(), "error");
        EXPECT_EQ(e.Kind(), ErrorKind::Decompression);
    }
}

}  // namespace
}  // namespace harbex::package
