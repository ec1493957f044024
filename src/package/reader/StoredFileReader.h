// The data of one stored file, read out of the package: seek to its
// position, read its int32 length, inflate the zlib stream that follows in
// pieces. The installation run, its prefetch thread and the inspector all
// read stored files through this, so a damaged file fails for each of them
// at the same place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "package/reader/DecompressionStream.h"
#include "package/reader/SetupDataFileStream.h"

namespace harbex::package {

class PackageReader;

class StoredFileReader {
public:
    // refill: the inflater's input buffer, kept by the caller from file to
    // file; null for one of its own.
    explicit StoredFileReader(PackageReader& reader, std::vector<unsigned char>* refill = nullptr);
    StoredFileReader(const StoredFileReader&) = delete;
    StoredFileReader& operator=(const StoredFileReader&) = delete;

    // Seeks to the stored file at position and reads its length. A negative
    // length throws EHarbex (ErrorKind::Decompression); 0 is an empty file.
    std::int32_t Open(std::int64_t position);
    // The next inflated bytes of the file opened, at most size of them: 0
    // after the last. Throws EHarbex for damaged or missing data.
    std::size_t Read(char* buffer, std::size_t size);

private:
    PackageReader& reader_;
    std::vector<unsigned char>* refill_;
    std::optional<TSetupDataFileStream> source_;
    std::optional<TDecompressionStream> inflater_;
};

struct StoredResult {
    std::uint64_t size = 0;
    std::uint32_t crc32 = 0;
};

// Inflates the stored file at position whole, in format::kExtractChunk
// pieces, handing each to sink (when given) and summing its size and CRC-32
// for a check against the file table. Throws EHarbex for damaged or missing
// data, and for data that inflates to more than maxSize bytes (what the file
// table says the file holds): nothing past that reaches sink.
StoredResult ReadStoredFile(PackageReader& reader, std::int64_t position,
                            const std::function<void(const char*, std::size_t)>& sink, std::uint64_t maxSize);

}  // namespace harbex::package
