// Inflating one whole zlib stream held in memory (blocks, start-up files,
// the background record).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace harbex::package {

// The output buffer starts at hint bytes (or, for hint 0, at length rounded
// up to 256) and grows by that rounded length each time it fills up.
// Throws EHarbex(Decompression, "error") for a damaged stream, a stream cut
// short, a wrong Adler-32, or more output than limit bytes or than deflate
// can make of the input (at most kMaxDeflateRatio bytes a byte). When
// capacities is given, every capacity the buffer had is appended to it,
// first to last.
std::string DecompressBuffer(const void* input, std::size_t length, std::size_t hint,
                             std::vector<std::size_t>* capacities = nullptr, std::size_t limit = std::size_t(1) << 30);

// Deflate never makes more than about 1,032 bytes of one: any stream that
// inflates further was not made by it.
inline constexpr std::size_t kMaxDeflateRatio = 1032;
// The most an input of length bytes can legitimately inflate to.
inline std::size_t MaxInflatedSize(std::size_t length) {
    const std::size_t most = static_cast<std::size_t>(-1);
    return length > (most - 1024) / kMaxDeflateRatio ? most : length * kMaxDeflateRatio + 1024;
}

}  // namespace harbex::package
