// Throughput of a stored file's decompression as the installation run reads
// it (StoredFileReader: TSetupDataFileStream over the reader, then
// TDecompressionStream, in the run's pieces), beside
// plain zlib inflate of the same compressed bytes from memory. Both report
// bytes of inflated output per second; the streams should stay within about
// 10 % of plain inflate.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "NativeFiles.h"
#include "package/Format.h"
#include "package/Volumes.h"
#include "package/reader/PackageReader.h"
#include "package/reader/StoredFileReader.h"
#include "package/writer/PackageWriter.h"

namespace harbex::bench {
namespace {

using namespace harbex::package;

// Text-like content: words from a small vocabulary, so it deflates about as
// well as programs and documents do (roughly 3:1).
std::string SampleContent(std::size_t size) {
    // Eleven entries, matched by the modulo that picks one below; a word added here is never
    // chosen unless that number changes too.
    static const char* words[] = {"setup ",   "package ", "volume ",   "0x7F3A ",           "folder\r\n", "Harbex ",
                                  "install ", "{ret;} ",  "kernel32 ", "\x01\x02\x03\x04 ", "value=17 "};
    std::string out;
    // The fixed seed gives the same content in every run, so timings of different runs compare. It
    // must not be 0, as the xorshift step below would then stay at 0 for good.
    unsigned x = 12345;
    while (out.size() < size) {
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        out += words[x % 11];
        // About one word in seven is followed by a byte from the top of x, which breaks up the
        // repetition of the vocabulary.
        if (x % 7 == 0) out += static_cast<char>(x >> 24);
    }
    // The last word may overshoot the size, so the text is cut to exactly the bytes asked for.
    out.resize(size);
    return out;
}

// One package written to disk, together with the bare zlib stream of its first stored file. Both
// benchmarks thus inflate the same compressed bytes, one through the package streams and one from
// memory.
struct Fixture {
    std::string path;
    // Where the stored file's length field begins, counted through all volumes joined together.
    std::int32_t offset = 0;
    std::string compressed;  // the stored file's zlib stream
    std::size_t inflatedSize = 0;
    std::int32_t spanSize = 0;

    Fixture(std::int32_t span, std::size_t size) : spanSize(span) {
        PackageSpec spec;
        spec.texts.assign(75, "text");
        spec.spanSize = span;
        std::string content = SampleContent(size);
        // Taken before the next line moves the content away.
        inflatedSize = content.size();
        spec.storedFiles.push_back({"big.bin", std::move(content)});
        spec.storedFiles.push_back({"UnHarbex.exe", "MZ"});
        PackageImage image = WritePackage(spec);
        // Index 0 is big.bin because it was pushed first.
        offset = image.storedOffsets[0];
        std::string all;
        for (const auto& v : image.volumes) all += v;
        std::int32_t length = 0;
        // A 4-byte length stands before the stream: at offset 100 with length 5000, the stream is
        // bytes 104 to 5103. The copy avoids an unaligned read, since the offset may be any
        // number.
        std::memcpy(&length, all.data() + offset, 4);
        compressed = all.substr(static_cast<std::size_t>(offset) + 4, static_cast<std::size_t>(length));
        // The process id keeps concurrent runs apart, and the span keeps this process's two
        // fixtures apart.
        path = (std::filesystem::temp_directory_path() /
                ("harbex-bench-" + std::to_string(getpid()) + "-" + std::to_string(span) + ".pkg"))
                   .string();
        SaveVolumesNative(image, path);
    }
};

Fixture& SingleFile() {
    // Built on the first call and kept, so the costly packing of 48 MiB happens once, outside the
    // timed loops.
    static Fixture f(0, 48u << 20);
    return f;
}
Fixture& Volumes() {
    // Volumes of 1,474,560 bytes. At roughly 3:1 the 48 MiB shrink to about 16 MiB, so the stream
    // crosses around eleven volume boundaries.
    static Fixture f(1440 * 1024, 48u << 20);
    return f;
}

// Opens the package once outside the timing, but makes and opens a StoredFileReader in each
// iteration, so its set-up counts as part of the cost.
void PackageStreams(benchmark::State& state, Fixture& f) {
    NativeFiles files;
    PackageReader reader(files, f.path);
    reader.OpenPackage();
    std::string piece(format::kExtractChunk, '\0');
    for (auto _ : state) {
        StoredFileReader file(reader);
        file.Open(f.offset);
        std::size_t total = 0;
        while (std::size_t got = file.Read(&piece[0], piece.size())) total += got;
        // A short or long result would make the reported speed meaningless, so the benchmark is
        // marked as failed.
        if (total != f.inflatedSize) state.SkipWithError("wrong size");
        benchmark::DoNotOptimize(piece.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.inflatedSize));
}

// The baseline sets up and tears down its z_stream in each iteration, as the other side does its
// reader, and uses the same piece size.
void RawInflate(benchmark::State& state, Fixture& f) {
    std::string piece(format::kExtractChunk, '\0');
    for (auto _ : state) {
        z_stream z{};
        inflateInit(&z);
        z.next_in = reinterpret_cast<Bytef*>(&f.compressed[0]);
        z.avail_in = static_cast<uInt>(f.compressed.size());
        int rc = Z_OK;
        // All input is given at once, so Z_OK only means that the piece is full and more may
        // follow. The end of the stream or any error, including a truncated stream's Z_BUF_ERROR,
        // leaves the loop.
        while (rc == Z_OK) {
            z.next_out = reinterpret_cast<Bytef*>(&piece[0]);
            z.avail_out = static_cast<uInt>(piece.size());
            rc = inflate(&z, Z_NO_FLUSH);
        }
        if (rc != Z_STREAM_END || z.total_out != f.inflatedSize) state.SkipWithError("inflate failed");
        inflateEnd(&z);
        benchmark::DoNotOptimize(piece.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.inflatedSize));
}

void BM_RawInflate(benchmark::State& state) { RawInflate(state, SingleFile()); }
void BM_PackageStreamsSingleFile(benchmark::State& state) { PackageStreams(state, SingleFile()); }
void BM_PackageStreamsAcrossVolumes(benchmark::State& state) { PackageStreams(state, Volumes()); }

BENCHMARK(BM_RawInflate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PackageStreamsSingleFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PackageStreamsAcrossVolumes)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace harbex::bench

// The fixtures are asked for their paths only after the benchmarks are done, as their files must
// last until then. Volume numbers 1 to 99 are all tried; removing one that doesn't exist merely
// fails and is ignored.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Remove the packages the fixtures wrote.
    for (auto* f : {&harbex::bench::SingleFile(), &harbex::bench::Volumes()})
        for (int n = 1; n < 100; ++n) std::remove(harbex::package::VolumePath(f->path, n).c_str());
    return 0;
}
