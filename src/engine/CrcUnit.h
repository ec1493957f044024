// The CRC-32 the package's file table records (ISO 3309 / IEEE 802.3, the
// one zlib computes), chained over consecutive blocks.
#pragma once

#include <cstdint>

namespace harbex::engine {

// Starting from 0 and passing each result into the next call gives the
// CRC-32 of all the blocks together.
std::uint32_t UpdateCrc32(const void* buffer, std::uint16_t length, std::uint32_t crc);

}  // namespace harbex::engine
