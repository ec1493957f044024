#include "tools/info/StoredData.h"

#include <vector>

#include <zlib.h>

#include "common/Errors.h"
#include "package/DecompressionStream.h"
#include "package/Format.h"
#include "package/SetupDataFileStream.h"

namespace harbex::info {

StoredResult ReadStoredFile(package::PackageReader& reader, std::int32_t position,
                            const std::function<void(const char*, std::size_t)>& sink) {
    reader.SeekPackage(position);
    const std::int32_t length = reader.ReadInt32();
    if (length < 0) throw EHarbex("the stored data has a negative length", ErrorKind::Decompression);
    package::TSetupDataFileStream source(reader, length);
    package::TDecompressionStream inflate(source);
    std::vector<char> buffer(package::format::kExtractChunk);
    StoredResult result;
    uLong crc = crc32(0L, Z_NULL, 0);
    for (;;) {
        const std::size_t got = inflate.Read(buffer.data(), buffer.size());
        if (got == 0) break;
        crc = crc32(crc, reinterpret_cast<const Bytef*>(buffer.data()), static_cast<uInt>(got));
        result.size += got;
        if (sink) sink(buffer.data(), got);
    }
    result.crc32 = static_cast<std::uint32_t>(crc);
    return result;
}

std::uint32_t Crc32Of(const std::string& bytes) {
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size()));
    return static_cast<std::uint32_t>(crc);
}

}  // namespace harbex::info
