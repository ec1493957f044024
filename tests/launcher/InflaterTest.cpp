// The launcher's deflate decoder against zlib: the streams zlib writes at
// every setting decode to their input, in pieces no larger than the window;
// cut, damaged and foreign streams are refused where zlib refuses them.
#include "tools/launcher/Inflater.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace harbex::launcher::testing {
namespace {

class StringSource : public InflateSource {
public:
    StringSource(const std::string& bytes, std::size_t piece) : bytes_(bytes), piece_(piece) {}
    std::size_t Read(unsigned char* buffer, std::size_t count) override {
        const std::size_t n = std::min({count, piece_, bytes_.size() - at_});
        std::copy_n(bytes_.data() + at_, n, buffer);
        at_ += n;
        return n;
    }

private:
    const std::string& bytes_;
    std::size_t piece_;
    std::size_t at_ = 0;
};

class StringSink : public InflateSink {
public:
    bool Write(const unsigned char* data, std::size_t size) override {
        largest = std::max(largest, size);
        bytes.append(reinterpret_cast<const char*>(data), size);
        return bytes.size() <= limit;
    }
    std::string bytes;
    std::size_t largest = 0;
    std::size_t limit = std::string::npos;
};

struct Decoded {
    InflateResult result;
    std::string bytes;
    std::size_t largestPiece;
};

Decoded Ours(const std::string& stream, std::size_t piece = 1 << 20) {
    StringSource in(stream, piece);
    StringSink out;
    const InflateResult result = Inflate(in, out);
    return {result, out.bytes, out.largest};
}

// zlib's raw inflate; nullopt unless the stream ends with its input.
std::optional<std::string> Zlib(const std::string& stream) {
    z_stream z{};
    inflateInit2(&z, -15);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data()));
    z.avail_in = static_cast<uInt>(stream.size());
    std::string out;
    int result = Z_OK;
    while (result == Z_OK) {
        char buffer[16384];
        z.next_out = reinterpret_cast<Bytef*>(buffer);
        z.avail_out = sizeof buffer;
        result = inflate(&z, Z_NO_FLUSH);
        out.append(buffer, sizeof buffer - z.avail_out);
        if (result == Z_BUF_ERROR && z.avail_in == 0) break;  // cut short
    }
    const bool whole = result == Z_STREAM_END && z.avail_in == 0;
    inflateEnd(&z);
    if (!whole) return std::nullopt;
    return out;
}

struct Setting {
    Setting(int level = 9, int strategy = Z_DEFAULT_STRATEGY, std::size_t flushEvery = 0, std::string dictionary = {})
        : level(level), strategy(strategy), flushEvery(flushEvery), dictionary(std::move(dictionary)) {}
    int level;
    int strategy;
    std::size_t flushEvery;  // a full flush (an empty stored block) after this many bytes
    std::string dictionary;
};

std::string Deflate(const std::string& bytes, const Setting& setting) {
    z_stream z{};
    deflateInit2(&z, setting.level, Z_DEFLATED, -15, 9, setting.strategy);
    if (!setting.dictionary.empty())
        deflateSetDictionary(&z, reinterpret_cast<const Bytef*>(setting.dictionary.data()),
                             static_cast<uInt>(setting.dictionary.size()));
    std::string out;
    std::size_t at = 0;
    const std::size_t step = setting.flushEvery ? setting.flushEvery : std::max<std::size_t>(bytes.size(), 1);
    do {
        const std::size_t n = std::min(step, bytes.size() - at);
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data() + at));
        z.avail_in = static_cast<uInt>(n);
        at += n;
        const int flush = at == bytes.size() ? Z_FINISH : Z_FULL_FLUSH;
        int result;
        do {
            char buffer[65536];
            z.next_out = reinterpret_cast<Bytef*>(buffer);
            z.avail_out = sizeof buffer;
            result = deflate(&z, flush);
            out.append(buffer, sizeof buffer - z.avail_out);
        } while (z.avail_out == 0 || (flush == Z_FINISH && result != Z_STREAM_END));
    } while (at < bytes.size());
    deflateEnd(&z);
    return out;
}

std::string Random(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    return bytes;
}

std::string Text(std::size_t size) {
    static const char* words[] = {"setup ", "engine ", "folder ", "the ", "copy ", "held\r\n", "Harbex ", "0x1F "};
    std::mt19937 random(7);
    std::string text;
    while (text.size() < size) text += words[random() % 8];
    text.resize(size);
    return text;
}

struct StreamCase {
    const char* name;
    std::string input;
    Setting setting;
};

class InflaterStreamTest : public ::testing::TestWithParam<StreamCase> {};

TEST_P(InflaterStreamTest, DecodesWhatZlibWroteInPiecesOfAWindowAtMost) {
    const std::string stream = Deflate(GetParam().input, GetParam().setting);
    for (std::size_t piece : {std::size_t(1) << 20, std::size_t(1), std::size_t(7)}) {
        SCOPED_TRACE(piece);
        const Decoded decoded = Ours(stream, piece);
        ASSERT_EQ(decoded.result, InflateResult::Done);
        EXPECT_TRUE(decoded.bytes == GetParam().input);
        EXPECT_LE(decoded.largestPiece, 32768u);
    }
}

// A block of random bytes followed by itself reaches back exactly 32 KB.
std::string Repeated32K() {
    const std::string block = Random(32768, 3);
    return block + block + block.substr(0, 1000);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InflaterStreamTest,
    ::testing::Values(StreamCase{"Empty", "", {}}, StreamCase{"OneByte", "x", {}},
                      StreamCase{"StoredBlocks", Random(150000, 1), {0}},
                      StreamCase{"IncompressibleAtLevel9", Random(70000, 2), {}},
                      StreamCase{"Fixed", Text(100000), {9, Z_FIXED}}, StreamCase{"Dynamic", Text(300000), {}},
                      StreamCase{"HuffmanOnly", Text(50000), {9, Z_HUFFMAN_ONLY}},
                      StreamCase{"Runs", std::string(100000, 'a') + "b" + std::string(5000, 'c'), {9, Z_RLE}},
                      StreamCase{"BackReferencesOf32K", Repeated32K(), {}},
                      StreamCase{"FlushedOften", Text(200000), {6, Z_DEFAULT_STRATEGY, 777}},
                      StreamCase{"FastLevel", Text(100000) + Random(40000, 4), {1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(InflaterTest, RefusesWhatZlibRefuses) {
    const std::string text = Text(5000);
    const std::string stream = Deflate(text, {});
    struct Case {
        const char* name;
        std::string stream;
    };
    const Case cases[] = {
        {"no input", ""},
        {"a block of the reserved type 3", "\x07"},
        {"a stored block whose length and its complement disagree", std::string("\x01\x05\x00\xfb\xff", 5) + "abcde"},
        {"a stored block cut short", std::string("\x01\x05\x00\xfa\xff", 5) + "abc"},
        // Written against a dictionary this decoder does not have: its first
        // copies reach back before the start.
        {"a distance before the start", Deflate(text, {9, Z_DEFAULT_STRATEGY, 0, text.substr(0, 2000)})},
        {"a further byte after the last block", stream + "x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(Zlib(c.stream));
        EXPECT_EQ(Ours(c.stream).result, InflateResult::Damaged);
    }
}

// Bits as deflate packs them: from the lowest bit of each byte up.
class BitWriter {
public:
    void Bits(unsigned value, int count) {
        for (int i = 0; i < count; ++i) Bit((value >> i) & 1);
    }
    // A Huffman code, its first bit the code's highest.
    void Code(unsigned code, int length) {
        for (int i = length - 1; i >= 0; --i) Bit((code >> i) & 1);
    }
    std::string bytes;

private:
    void Bit(unsigned bit) {
        if (used_ == 0) bytes += '\0';
        bytes.back() = static_cast<char>(bytes.back() | bit << used_);
        used_ = (used_ + 1) % 8;
    }
    int used_ = 0;
};

// One dynamic block whose literal/length code gives these lengths to these
// symbols (all others none) and whose one distance code is unused; then
// the symbols of text, each by its canonical code. The code lengths go
// through a code of four 2-bit codes: 0, 1, 2 and 18 (a run of zeros).
std::string DynamicBlock(const std::vector<std::pair<int, int>>& lengths, const std::vector<int>& text) {
    std::vector<int> literal(257, 0);
    for (auto [symbol, length] : lengths) literal[symbol] = length;
    BitWriter out;
    out.Bits(1, 1);   // the last block
    out.Bits(2, 2);   // dynamic
    out.Bits(0, 5);   // 257 literal/length codes
    out.Bits(0, 5);   // 1 distance code
    out.Bits(15, 4);  // 19 code length code lengths, in their order
    for (int symbol : {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15})
        out.Bits(symbol == 0 || symbol == 1 || symbol == 2 || symbol == 18 ? 2 : 0, 3);
    const auto codeLength = [&](int symbol) { out.Code(symbol == 18 ? 3 : static_cast<unsigned>(symbol), 2); };
    std::vector<int> all = literal;
    all.push_back(0);  // the distance code
    for (std::size_t i = 0; i < all.size();) {
        std::size_t run = 0;
        while (i + run < all.size() && all[i + run] == 0 && run < 138) ++run;
        if (run >= 11) {
            codeLength(18);
            out.Bits(static_cast<unsigned>(run - 11), 7);
            i += run;
        } else {
            codeLength(all[i++]);
        }
    }
    // Canonical codes: by length, then by symbol.
    for (int symbol : text) {
        unsigned code = 0;
        for (int length = 1; length <= 2; ++length) {
            for (int s = 0; s < 257; ++s) {
                if (literal[s] != length) continue;
                if (s == symbol) {
                    out.Code(code, length);
                    goto next;
                }
                ++code;
            }
            code <<= 1;
        }
    next:;
    }
    return out.bytes;
}

// Codes that use their bit strings exactly, too many of them, or leave some
// unused (taken only as a single code of one bit).
TEST(InflaterTest, CodesAreTakenAsZlibTakesThem) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> lengths;
        std::vector<int> text;
        std::optional<std::string> gives;
    };
    const Case cases[] = {
        {"complete", {{'a', 1}, {256, 1}}, {'a', 'a', 256}, std::string("aa")},
        {"complete of two lengths", {{'a', 1}, {'b', 2}, {256, 2}}, {'b', 'a', 256}, std::string("ba")},
        {"the end code alone, of one bit", {{256, 1}}, {256}, std::string()},
        {"too many codes", {{'a', 1}, {'b', 1}, {256, 1}}, {256}, std::nullopt},
        {"one code of two bits unused", {{'a', 1}, {256, 2}}, {'a', 256}, std::nullopt},
        {"no end code", {{'a', 1}, {'b', 1}}, {'a'}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string stream = DynamicBlock(c.lengths, c.text);
        EXPECT_EQ(Zlib(stream), c.gives);
        const Decoded decoded = Ours(stream);
        EXPECT_EQ(decoded.result, c.gives ? InflateResult::Done : InflateResult::Damaged);
        if (c.gives) {
            EXPECT_EQ(decoded.bytes, *c.gives);
        }
    }
}

TEST(InflaterTest, EveryCutOfAStreamIsRefused) {
    const std::string text = Text(3000) + Random(500, 5);
    for (const Setting& setting : {Setting{}, Setting{9, Z_FIXED}, Setting{0}}) {
        const std::string stream = Deflate(text, setting);
        for (std::size_t cut = 0; cut < stream.size(); ++cut)
            ASSERT_EQ(Ours(stream.substr(0, cut)).result, InflateResult::Damaged) << cut << " of " << stream.size();
    }
}

// Changed bytes in every part of dynamic, fixed and stored streams (the
// code length tables included): where zlib decodes the stream whole, this
// decoder gives the same bytes; where zlib refuses it, so does this one.
TEST(InflaterTest, DamagedStreamsDecodeAsZlibDecodesThem) {
    const std::string text = Text(20000) + Random(3000, 6) + Text(5000);
    std::mt19937 random(11);
    int refused = 0, taken = 0;
    for (const Setting& setting : {Setting{}, Setting{9, Z_FIXED}, Setting{1}, Setting{0}}) {
        const std::string stream = Deflate(text, setting);
        for (int round = 0; round < 1500; ++round) {
            std::string damaged = stream;
            // Mostly near the start, where a dynamic block's tables are.
            const std::size_t at =
                round % 2 ? random() % std::min<std::size_t>(damaged.size(), 200) : random() % damaged.size();
            damaged[at] = static_cast<char>(damaged[at] ^ (1 << (random() % 8)));
            const auto expected = Zlib(damaged);
            const Decoded decoded = Ours(damaged);
            if (expected) {
                ++taken;
                ASSERT_EQ(decoded.result, InflateResult::Done) << "byte " << at;
                ASSERT_TRUE(decoded.bytes == *expected) << "byte " << at;
            } else {
                ++refused;
                ASSERT_EQ(decoded.result, InflateResult::Damaged) << "byte " << at;
            }
        }
    }
    // Both kinds came up.
    EXPECT_GT(refused, 100);
    EXPECT_GT(taken, 100);
}

TEST(InflaterTest, ASinkThatSaysNoStopsIt) {
    const std::string text = Text(100000);
    const std::string stream = Deflate(text, {});
    StringSource in(stream, 1 << 20);
    StringSink out;
    out.limit = 40000;
    EXPECT_EQ(Inflate(in, out), InflateResult::Stopped);
    EXPECT_EQ(out.bytes.size(), 65536u);  // stopped at the second window
}

TEST(InflaterTest, Crc32IsZlibsOverAnyPieces) {
    const std::string bytes = Text(1000) + Random(3000, 8);
    const auto zlib = static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
    EXPECT_EQ(Crc32Update(0, bytes.data(), bytes.size()), zlib);
    std::uint32_t pieces = Crc32Update(0, bytes.data(), 1);
    pieces = Crc32Update(pieces, bytes.data() + 1, 1500);
    pieces = Crc32Update(pieces, bytes.data() + 1501, bytes.size() - 1501);
    EXPECT_EQ(pieces, zlib);
    EXPECT_EQ(Crc32Update(0, "", 0), 0u);
    EXPECT_EQ(Crc32Update(0, "123456789", 9), 0xCBF43926u);  // the standard check value
}

}  // namespace
}  // namespace harbex::launcher::testing
