#include "tools/launcher/Inflater.h"

#include <array>
#include <memory>

namespace harbex::launcher {
namespace {

constexpr int kMaxBits = 15;
constexpr int kMaxLengthCodes = 286;
constexpr int kMaxDistanceCodes = 30;
constexpr int kFixedLengthCodes = 288;
constexpr int kFixedDistanceCodes = 32;
constexpr std::size_t kWindow = 32768;  // the farthest a distance reaches
constexpr std::size_t kInputPiece = 16384;

constexpr std::uint16_t kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                           31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                           2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::uint16_t kDistanceBase[30] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                             33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                             1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::uint8_t kDistanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                             6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// The order in which a dynamic block gives the code lengths' own code lengths.
constexpr std::uint8_t kCodeLengthOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

// A canonical code as RFC 1951 builds it from code lengths: how many codes
// each length has, and the symbols in the order of their codes.
struct Code {
    std::uint16_t count[kMaxBits + 1];
    std::uint16_t symbol[kFixedLengthCodes];
};

// 0 for a complete code (or one of no codes at all, which decodes nothing),
// above 0 for one with codes left unused, below 0 for one that has more codes
// than its lengths allow.
int Build(Code& code, const std::uint8_t* lengths, int n) {
    for (auto& count : code.count) count = 0;
    for (int i = 0; i < n; ++i) ++code.count[lengths[i]];
    if (code.count[0] == n) return 0;
    int left = 1;
    for (int length = 1; length <= kMaxBits; ++length) {
        left <<= 1;
        left -= code.count[length];
        if (left < 0) return left;
    }
    std::uint16_t next[kMaxBits + 1];
    next[1] = 0;
    for (int length = 1; length < kMaxBits; ++length) next[length + 1] = next[length] + code.count[length];
    for (int i = 0; i < n; ++i)
        if (lengths[i] != 0) code.symbol[next[lengths[i]]++] = static_cast<std::uint16_t>(i);
    return left;
}

class Decoder {
public:
    Decoder(InflateSource& in, InflateSink& out) : in_(in), out_(out) {}

    InflateResult Run() {
        for (bool last = false; !last;) {
            last = Bits(1) != 0;
            const unsigned type = Bits(2);
            bool fine = false;
            if (type == 0) fine = Stored();
            else if (type == 1) fine = Fixed();
            else if (type == 2) fine = Dynamic();
            if (stopped_) return InflateResult::Stopped;
            if (!fine || cut_) return InflateResult::Damaged;
        }
        if (!Flush()) return InflateResult::Stopped;
        // What the stream left of its last byte is padding; a further byte is not the engine's.
        if (inAt_ != inEnd_ || in_.Read(input_.data(), input_.size()) != 0) return InflateResult::Damaged;
        return InflateResult::Done;
    }

private:
    // Past the end of the input every bit reads as 0 and cut_ is set, which
    // each caller looks at before it uses what it decoded.
    unsigned Bits(int count) {
        while (bitCount_ < count) {
            if (inAt_ == inEnd_) {
                inAt_ = 0;
                inEnd_ = in_.Read(input_.data(), input_.size());
                if (inEnd_ == 0) {
                    cut_ = true;
                    return 0;
                }
            }
            bitBuffer_ |= std::uint32_t(input_[inAt_++]) << bitCount_;
            bitCount_ += 8;
        }
        const unsigned value = bitBuffer_ & ((1u << count) - 1);
        bitBuffer_ >>= count;
        bitCount_ -= count;
        return value;
    }

    // A symbol of the code, or -1 for a bit string that is no code of it.
    int Decode(const Code& code) {
        int bits = 0, first = 0, index = 0;
        for (int length = 1; length <= kMaxBits; ++length) {
            bits |= static_cast<int>(Bits(1));
            const int count = code.count[length];
            if (bits - first < count) return code.symbol[index + bits - first];
            index += count;
            first = (first + count) << 1;
            bits <<= 1;
        }
        return -1;
    }

    bool Put(unsigned char byte) {
        window_[at_++] = byte;
        ++total_;
        return at_ < kWindow || Flush();
    }

    bool Flush() {
        if (at_ > 0 && !out_.Write(window_.data(), at_)) stopped_ = true;
        at_ = 0;
        return !stopped_;
    }

    bool Stored() {
        bitBuffer_ = 0;  // the rest of the byte the block's header ended in
        bitCount_ = 0;
        const unsigned length = Bits(16);
        const unsigned complement = Bits(16);
        if (cut_ || length != (~complement & 0xFFFFu)) return false;
        for (unsigned i = 0; i < length; ++i) {
            const auto byte = static_cast<unsigned char>(Bits(8));
            if (cut_ || !Put(byte)) return false;
        }
        return true;
    }

    bool Fixed() {
        std::uint8_t lengths[kFixedLengthCodes];
        int i = 0;
        for (; i < 144; ++i) lengths[i] = 8;
        for (; i < 256; ++i) lengths[i] = 9;
        for (; i < 280; ++i) lengths[i] = 7;
        for (; i < kFixedLengthCodes; ++i) lengths[i] = 8;
        Build(lengthCode_, lengths, kFixedLengthCodes);
        for (i = 0; i < kFixedDistanceCodes; ++i) lengths[i] = 5;
        Build(distanceCode_, lengths, kFixedDistanceCodes);
        return Codes();
    }

    bool Dynamic() {
        const int lengthCount = static_cast<int>(Bits(5)) + 257;
        const int distanceCount = static_cast<int>(Bits(5)) + 1;
        const int codeLengthCount = static_cast<int>(Bits(4)) + 4;
        if (cut_ || lengthCount > kMaxLengthCodes || distanceCount > kMaxDistanceCodes) return false;
        std::uint8_t codeLengths[19] = {};
        for (int i = 0; i < codeLengthCount; ++i) codeLengths[kCodeLengthOrder[i]] = static_cast<std::uint8_t>(Bits(3));
        if (cut_ || Build(lengthCode_, codeLengths, 19) != 0) return false;

        std::uint8_t lengths[kMaxLengthCodes + kMaxDistanceCodes];

        const int total = lengthCount + distanceCount;
        for (int i = 0; i < total;) {
            int symbol = Decode(lengthCode_);
            if (cut_ || symbol < 0) return false;
            if (symbol < 16) {
                lengths[i++] = static_cast<std::uint8_t>(symbol);
                continue;
            }
            std::uint8_t repeated = 0;
            int times = 0;
            if (symbol == 16) {
                if (i == 0) return false;  // nothing to repeat
                repeated = lengths[i - 1];
                times = 3 + static_cast<int>(Bits(2));
            } else if (symbol == 17) {
                times = 3 + static_cast<int>(Bits(3));
            } else {
                times = 11 + static_cast<int>(Bits(7));
            }
            if (cut_ || i + times > total) return false;
            while (times-- > 0) lengths[i++] = repeated;
        }
        if (lengths[256] == 0) return false;  // a block that cannot end

        // A code with unused bit strings is taken only as a single code of one bit.
        const int lengthFit = Build(lengthCode_, lengths, lengthCount);
        if (lengthFit < 0 || (lengthFit > 0 && lengthCount != lengthCode_.count[0] + lengthCode_.count[1]))
            return false;
        const int distanceFit = Build(distanceCode_, lengths + lengthCount, distanceCount);
        if (distanceFit < 0 || (distanceFit > 0 && distanceCount != distanceCode_.count[0] + distanceCode_.count[1]))
            return false;
        return Codes();
    }

    // The block's literals and copies, to its end code.
    bool Codes() {
        for (;;) {
            int symbol = Decode(lengthCode_);
            if (cut_ || symbol < 0) return false;
            if (symbol < 256) {
                if (!Put(static_cast<unsigned char>(symbol))) return false;
                continue;
            }
            if (symbol == 256) return true;
            symbol -= 257;
            if (symbol >= 29) return false;
            unsigned length = kLengthBase[symbol] + Bits(kLengthExtra[symbol]);
            const int distanceSymbol = Decode(distanceCode_);
            if (cut_ || distanceSymbol < 0 || distanceSymbol >= kMaxDistanceCodes) return false;
            const unsigned distance = kDistanceBase[distanceSymbol] + Bits(kDistanceExtra[distanceSymbol]);
            if (cut_ || distance > total_) return false;
            while (length-- > 0)
                if (!Put(window_[(at_ + kWindow - distance) % kWindow])) return false;
        }
    }

    InflateSource& in_;
    InflateSink& out_;
    std::array<unsigned char, kInputPiece> input_;
    std::size_t inAt_ = 0, inEnd_ = 0;
    std::uint32_t bitBuffer_ = 0;
    int bitCount_ = 0;
    bool cut_ = false;
    bool stopped_ = false;
    std::array<unsigned char, kWindow> window_;
    std::size_t at_ = 0;       // where the next byte goes in the window
    std::uint64_t total_ = 0;  // bytes decoded so far
    Code lengthCode_, distanceCode_;
};

constexpr std::array<std::uint32_t, 256> CrcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

constexpr std::array<std::uint32_t, 256> kCrcTable = CrcTable();

}  // namespace

InflateResult Inflate(InflateSource& in, InflateSink& out) {
    // On the heap: the window and the input piece are 48 KB.
    auto decoder = std::make_unique<Decoder>(in, out);
    return decoder->Run();
}

std::uint32_t Crc32Update(std::uint32_t crc, const void* data, std::size_t size) {
    const auto* at = static_cast<const unsigned char*>(data);
    crc = ~crc;
    while (size-- > 0) crc = kCrcTable[(crc ^ *at++) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

}  // namespace harbex::launcher
