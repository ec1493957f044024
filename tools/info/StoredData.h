// The data of one stored file, decompressed through the engine's streams.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "package/PackageReader.h"

namespace harbex::info {

struct StoredResult {
    std::uint64_t size = 0;
    std::uint32_t crc32 = 0;
};

// Seeks to position, reads the length field and inflates the data, handing
// each piece to sink. Throws EHarbex for damaged or missing data, and for
// data that inflates to more than maxSize bytes (what the file table says
// the file holds): nothing past that reaches sink.
StoredResult ReadStoredFile(package::PackageReader& reader, std::int32_t position,
                            const std::function<void(const char*, std::size_t)>& sink, std::uint64_t maxSize);

}  // namespace harbex::info
