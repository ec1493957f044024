/*
 * Turns a position in the package into inflated file data. Opening a file seeks, reads the length
 * and stacks an inflater on a bounded source stream; the whole-file function then pulls pieces
 * through that stack until nothing comes, feeding the checksum, the byte count and the caller's
 * sink. Both streams draw on the one shared package reader.
 */
#include "package/reader/StoredFileReader.h"

#include <algorithm>
#include <string>

#include "common/Errors.h"
#include "package/Crc32.h"
#include "package/Format.h"
#include "package/reader/PackageReader.h"

namespace harbex::package {

StoredFileReader::StoredFileReader(PackageReader& reader, std::vector<unsigned char>* refill)
    : reader_(reader), refill_(refill) {}

std::int32_t StoredFileReader::Open(std::int64_t position) {
    // The inflater goes first because it was built on *source_; the other order would leave it
    // referring to a destroyed stream.
    inflater_.reset();
    source_.reset();
    reader_.SeekPackage(position);
    const std::int32_t length = reader_.ReadInt32();
    if (length < 0) throw EHarbex("the stored data has a negative length", ErrorKind::Decompression);
    // A length of 0 is an empty file: there is no zlib stream to read.
    if (length > 0) {
        source_.emplace(reader_, length);
        inflater_.emplace(*source_, refill_);
    }
    return length;
}

std::size_t StoredFileReader::Read(char* buffer, std::size_t size) {
    return inflater_ ? inflater_->Read(buffer, size) : 0;
}

StoredResult ReadStoredFile(PackageReader& reader, std::int64_t position,
                            const std::function<void(const char*, std::size_t)>& sink, std::uint64_t maxSize) {
    StoredFileReader file(reader);
    file.Open(position);
    std::vector<char> buffer(format::kExtractChunk);
    StoredResult result;
    Crc32 crc;
    for (;;) {
        // One byte more than the file may hold is enough to tell.
        const std::size_t want = static_cast<std::size_t>(
            std::min<std::uint64_t>(buffer.size(), maxSize - std::min(maxSize, result.size) + 1));
        // With maxSize 10 and all 10 bytes read, want is 1: a result of 0 ends the file normally,
        // while 1 proves there is too much data and throws before the sink sees it.
        const std::size_t got = file.Read(buffer.data(), want);
        if (got == 0) break;
        if (result.size + got > maxSize)
            throw EHarbex(
                "the stored data holds more than the " + std::to_string(maxSize) + " bytes the file table gives",
                ErrorKind::Decompression);
        crc.Update(buffer.data(), got);
        result.size += got;
        if (sink) sink(buffer.data(), got);
    }
    result.crc32 = crc.Value();
    return result;
}

}  // namespace harbex::package
