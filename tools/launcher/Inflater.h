// A raw deflate (RFC 1951) decoder for the engine that setup.exe carries
// compressed, and the CRC-32 the engine is checked with. zlib's inflate
// would take the launcher past its size; this decoder is a fraction of it
// and slower, which a file of a few megabytes does not notice.
//
// It works in constant memory: the input is pulled in pieces, and the output
// goes out each time its 32 KB window is full. Nothing in the stream is
// trusted: every code, length and distance is checked before it is used, so
// that a damaged stream is refused without reading outside the input or
// writing outside the window.
#pragma once

#include <cstddef>
#include <cstdint>

namespace harbex::launcher {

class InflateSource {
public:
    virtual ~InflateSource() = default;
    // Up to count bytes; 0 at the end of the input (or when it fails).
    virtual std::size_t Read(unsigned char* buffer, std::size_t count) = 0;
};

class InflateSink {
public:
    virtual ~InflateSink() = default;
    // False stops the decoding.
    virtual bool Write(const unsigned char* data, std::size_t size) = 0;
};

enum class InflateResult {
    Done,     // the last block ended, and the input with it
    Damaged,  // an invalid code or length, a distance before the start, a cut stream, bytes after its end
    Stopped,  // the sink said no
};

InflateResult Inflate(InflateSource& in, InflateSink& out);

// The CRC-32 of ISO 3309 (zlib's crc32), continued over a further piece.
std::uint32_t Crc32Update(std::uint32_t crc, const void* data, std::size_t size);

}  // namespace harbex::launcher
