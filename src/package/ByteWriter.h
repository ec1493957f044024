// Little-endian appends to a byte string, for the encoders.
#pragma once

#include <cstdint>
#include <string>

namespace harbex::package {

// Appends or overwrites integers byte by byte with shifts, lowest byte first, so the result does
// not depend on the host's byte order: 0x12345678 becomes 78 56 34 12.
inline void PutByte(std::string& out, std::uint8_t b) { out += static_cast<char>(b); }
inline void PutU16(std::string& out, std::uint16_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
}
inline void PutU32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}
inline void PutI32(std::string& out, std::int32_t v) { PutU32(out, static_cast<std::uint32_t>(v)); }
// Overwrites in place and never grows out: at + 4 must not exceed its size.
inline void SetU32(std::string& out, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

}  // namespace harbex::package
