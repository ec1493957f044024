#include "package/Crc32.h"

#include <zlib.h>

namespace harbex::package {

void Crc32::Update(const void* data, std::size_t size) {
    // zlib takes a 32-bit length: long inputs go in slices.
    const auto* at = static_cast<const Bytef*>(data);
    uLong crc = value_;
    while (size > 0) {
        const uInt part = size > 0x40000000u ? 0x40000000u : static_cast<uInt>(size);
        crc = crc32(crc, at, part);
        at += part;
        size -= part;
    }
    value_ = static_cast<std::uint32_t>(crc);
}

std::uint32_t Crc32Of(const std::string& bytes) {
    Crc32 crc;
    crc.Update(bytes.data(), bytes.size());
    return crc.Value();
}

}  // namespace harbex::package
