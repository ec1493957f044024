/*
 * Feeds one block at a time to zlib, with the caller holding the running value.
 */
#include "engine/CrcUnit.h"

#include <zlib.h>

namespace harbex::engine {

std::uint32_t UpdateCrc32(const void* buffer, std::uint16_t length, std::uint32_t crc) {
    // zlib restarts at 0 for a null buffer; returning early keeps the chain's value.
    if (length == 0) return crc;
    return static_cast<std::uint32_t>(crc32(crc, static_cast<const Bytef*>(buffer), length));
}

}  // namespace harbex::engine
