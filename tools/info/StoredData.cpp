/*
 * Inflates one stored file piece by piece, so that its whole content is never held in memory. Each
 * piece is measured against the limit, then added to the CRC-32 and the size, and only then handed
 * on. The caller gets both totals to compare, since a file shorter than maxSize is no error here.
 */
#include "tools/info/StoredData.h"

#include <algorithm>
#include <vector>

#include <zlib.h>

#include "common/Errors.h"
#include "package/DecompressionStream.h"
#include "package/Format.h"
#include "package/SetupDataFileStream.h"

namespace harbex::info {

StoredResult ReadStoredFile(package::PackageReader& reader, std::int32_t position,
                            const std::function<void(const char*, std::size_t)>& sink, std::uint64_t maxSize) {
    reader.SeekPackage(position);
    const std::int32_t length = reader.ReadInt32();
    if (length < 0) throw EHarbex("the stored data has a negative length", ErrorKind::Decompression);
    package::TSetupDataFileStream source(reader, length);
    package::TDecompressionStream inflate(source);
    std::vector<char> buffer(package::format::kExtractChunk);
    StoredResult result;
    uLong crc = crc32(0L, Z_NULL, 0);
    // With maxSize 10 the first read asks for 11 bytes. If it gets 10, the next asks for 1:
    // nothing means the end, a byte makes 11 and throws before sink sees it.
    for (;;) {
        // One byte more than the file may hold is enough to tell.
        const std::size_t want = static_cast<std::size_t>(
            std::min<std::uint64_t>(buffer.size(), maxSize - std::min(maxSize, result.size) + 1));
        const std::size_t got = inflate.Read(buffer.data(), want);
        if (got == 0) break;
        if (result.size + got > maxSize)
            throw EHarbex("the stored data holds more than the " + std::to_string(maxSize) +
                              " bytes the file table gives",
                          ErrorKind::Decompression);
        crc = crc32(crc, reinterpret_cast<const Bytef*>(buffer.data()), static_cast<uInt>(got));
        result.size += got;
        // An empty sink is allowed and leaves just the size and CRC-32.
        if (sink) sink(buffer.data(), got);
    }
    result.crc32 = static_cast<std::uint32_t>(crc);
    return result;
}

}  // namespace harbex::info
