// Stored files compressed on several threads: the same bytes as on one, in
// the same order, and a file that fails stops the package wherever it is
// compressed.
#include <gtest/gtest.h>

#include <cstdio>

#include "PackageFixture.h"
#include "common/Errors.h"
#include "package/writer/StoredCompression.h"

namespace harbex::package::testing {
namespace {

// Content handed out in pieces, as the builder's input files are; it can
// fail after some bytes, or deliver fewer than it promised.
class PiecesSource : public FileSource {
public:
    PiecesSource(std::string bytes, std::size_t failAfter = SIZE_MAX)
        : bytes_(std::move(bytes)), failAfter_(failAfter) {}
    std::uint64_t Size() const override { return bytes_.size(); }
    void Read(const std::function<void(const char*, std::size_t)>& piece) const override {
        for (std::size_t at = 0; at < bytes_.size(); at += 7000) {
            if (at >= failAfter_)
                throw EHarbex("\"" + std::to_string(failAfter_) + "\" cannot be read", ErrorKind::InOut);
            piece(bytes_.data() + at, std::min<std::size_t>(7000, bytes_.size() - at));
        }
    }

private:
    std::string bytes_;
    std::size_t failAfter_;
};

// Small files and files past what is held in memory.
PackageSpec MixedSpec(bool fromSources) {
    PackageSpec spec = MinimalSpec();
    spec.storedFiles.clear();
    const std::size_t sizes[] = {0, 1, 90000, 1200000, 500, 1100000, 70000, 64, 20000};
    for (int round = 0; round < 2; ++round)
        for (std::size_t i = 0; i < std::size(sizes); ++i) {
            std::string bytes = (i % 2 ? Noise(sizes[i], round * 10 + static_cast<unsigned>(i))
                                       : std::string(sizes[i], static_cast<char>('a' + i)));
            for (std::size_t at = 0; at + 40 < bytes.size(); at += 4096)
                bytes.replace(at, 11, "line " + std::to_string(at % 97));
            FileSpec file{"f" + std::to_string(round) + "_" + std::to_string(i), ""};
            if (fromSources) file.source = std::make_shared<PiecesSource>(std::move(bytes));
            else file.content = std::move(bytes);
            spec.storedFiles.push_back(std::move(file));
        }
    spec.storedFiles.push_back({"UnHarbex.exe", "MZ uninstaller"});
    spec.compressionLevel = 1;
    return spec;
}

TEST(ParallelWriter, EveryThreadCountWritesTheSameBytes) {
    for (std::int32_t span : {0, 1 << 20}) {
        SCOPED_TRACE(span);
        PackageSpec memory = MixedSpec(false);
        memory.spanSize = span;
        const PackageImage reference = WritePackage(memory);
        ASSERT_GE(reference.volumes.size(), span ? 2u : 1u);
        for (unsigned threads : {1u, 3u, 16u}) {
            PackageSpec spec = MixedSpec(true);
            spec.spanSize = span;
            spec.threads = threads;
            std::vector<StoredProgress> progress;
            spec.onStoredFile = [&](const StoredProgress& p) { progress.push_back(p); };
            const PackageImage image = WritePackage(spec);
            EXPECT_EQ(image.volumes, reference.volumes) << threads << " threads";
            EXPECT_EQ(image.storedOffsets, reference.storedOffsets);
            // In file order, every file once, the byte count rising to the total.
            ASSERT_FALSE(progress.empty());
            std::size_t done = 0;
            for (const auto& p : progress) {
                EXPECT_TRUE(p.done == done || p.done == done + 1);
                EXPECT_LE(p.bytesIn, p.totalIn);
                done = p.done;
            }
            EXPECT_EQ(progress.back().done, spec.storedFiles.size());
            EXPECT_EQ(progress.back().bytesIn, progress.back().totalIn);
        }
    }
}

TEST(ParallelWriter, AFileThatCannotBeReadStopsThePackage) {
    // Small and large, early and last: on a worker, in the writer, or both.
    struct Case {
        std::size_t file;
        std::size_t failAfter;
    };
    for (const Case c : {Case{2, 14000}, Case{3, 1u << 20}, Case{3, 0}, Case{17, 0}}) {
        for (unsigned threads : {1u, 4u}) {
            SCOPED_TRACE(std::to_string(c.file) + " after " + std::to_string(c.failAfter) + ", threads " +
                         std::to_string(threads));
            PackageSpec spec = MixedSpec(true);
            ASSERT_LT(c.file, spec.storedFiles.size());
            auto& broken = spec.storedFiles[c.file];
            std::string bytes(StoredSize(broken), 'x');
            broken.source = std::make_shared<PiecesSource>(bytes, c.failAfter);
            broken.content.clear();
            spec.threads = threads;
            std::size_t written = 0;
            spec.onStoredFile = [&](const StoredProgress& p) { written = p.done; };
            try {
                WritePackage(spec);
                ADD_FAILURE() << "written";
            } catch (const EHarbex& error) {
                EXPECT_EQ(error.Message(), "\"" + std::to_string(c.failAfter) + "\" cannot be read");
            }
            // Nothing after the broken file was written.
            EXPECT_LE(written, c.file);
        }
    }
}

// With room for next to nothing, the workers still finish every file, each
// as its own stream, whether it waits in memory or in a temporary file.
TEST(ParallelWriter, TightLimitsStillGiveEveryStream) {
    const PackageSpec spec = MixedSpec(true);
    std::vector<std::string> alone;
    for (const FileSpec& f : spec.storedFiles) {
        std::string stream;
        DeflateFile(f, 1, [&](const char* data, std::size_t size) { stream.append(data, size); });
        alone.push_back(stream);
    }
    const CompressionLimits limits[] = {{1000, 2000, 4000}, {100000, 1, 1}, {0, 0, 0}};
    for (const auto& limit : limits) {
        StoredCompression compression(spec.storedFiles, 1, 4, limit);
        for (std::size_t i = 0; i < spec.storedFiles.size(); ++i) {
            ASSERT_FALSE(compression.Streamed(i));
            CompressedFile file = compression.Take(i);
            if (file.spill) {
                std::string stream(file.spillSize, '\0');
                ASSERT_EQ(std::fseek(file.spill.get(), static_cast<long>(file.spillOffset), SEEK_SET), 0);
                ASSERT_EQ(std::fread(stream.data(), 1, stream.size(), file.spill.get()), stream.size());
                file.stream = stream;
            }
            EXPECT_EQ(file.stream, alone[i]) << i;
        }
    }
}

TEST(ParallelWriter, TheSizeLimitsAreNamed) {
    struct Huge : FileSource {
        std::uint64_t Size() const override { return 0x80000000ull; }
        void Read(const std::function<void(const char*, std::size_t)>&) const override { FAIL() << "read"; }
    };
    PackageSpec spec = MinimalSpec();
    spec.storedFiles.insert(spec.storedFiles.begin(), FileSpec{"huge.bin", ""});
    spec.storedFiles.front().source = std::make_shared<Huge>();
    try {
        WritePackage(spec);
        ADD_FAILURE() << "written";
    } catch (const EHarbex& error) {
        EXPECT_EQ(error.Message(), "The file \"huge.bin\" is larger than a stored file can be (2,147,483,647 bytes).");
    }
}

}  // namespace
}  // namespace harbex::package::testing
