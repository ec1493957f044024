#include "package/Crc32.h"

#include <zlib.h>

namespace harbex::package {

std::uint32_t Crc32Of(const std::string& bytes) {
    uLong crc = crc32(0L, Z_NULL, 0);
    // crc32 takes a 32-bit length: long inputs go in slices.
    const char* at = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        uInt part = left > 0x40000000u ? 0x40000000u : static_cast<uInt>(left);
        crc = crc32(crc, reinterpret_cast<const Bytef*>(at), part);
        at += part;
        left -= part;
    }
    return static_cast<std::uint32_t>(crc);
}

}  // namespace harbex::package
