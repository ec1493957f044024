/*
 * Reads a bounded run of package bytes as a stream, counting down what remains and hiding the
 * places where one volume ends and the next begins. It keeps no package position of its own: the
 * bytes come from wherever the shared reader stands, so nothing else may move that reader between
 * two reads.
 */
#include "package/reader/SetupDataFileStream.h"

#include <algorithm>

#include "common/Errors.h"
#include "package/reader/PackageReader.h"

namespace harbex::package {
namespace {

[[noreturn]] void InvalidOperation() {
    throw EHarbex(harbex::messages::kInvalidStreamOperation, ErrorKind::StreamOperation);
}

}  // namespace

TSetupDataFileStream::TSetupDataFileStream(PackageReader& reader, std::int32_t remaining)
    : reader_(reader), remaining_(std::max<std::int32_t>(remaining, 0)) {}

std::size_t TSetupDataFileStream::Read(void* buffer, std::size_t count) {
    // Capping at remaining_ keeps a caller with a large buffer from reading into whatever follows
    // this file's data.
    count = std::min<std::size_t>(count, static_cast<std::size_t>(remaining_));
    if (count == 0) return 0;
    if (reader_.SpanSize() <= 0) {
        reader_.ReadRaw(buffer, count);
    } else {
        auto* out = static_cast<unsigned char*>(buffer);
        std::size_t got = reader_.ReadInVolume(out, count);
        // Volumes count from 1 here: with a span of 1000 and volume 2 open, the seek goes to 2000,
        // the first byte of volume 3.
        while (got < count) {
            // The open volume is used up: go on at the start of the next.
            reader_.SeekPackage(static_cast<std::int64_t>(reader_.CurrentVolume()) * reader_.SpanSize());
            got += reader_.ReadInVolume(out + got, count - got);
        }
    }
    position_ += static_cast<std::int32_t>(count);
    remaining_ -= static_cast<std::int32_t>(count);
    return count;
}

std::size_t TSetupDataFileStream::Write(const void*, std::size_t) { InvalidOperation(); }

std::int64_t TSetupDataFileStream::Seek(std::int64_t offset, SeekOrigin origin) {
    if (offset == 0 && origin == SeekOrigin::Current) return position_;
    InvalidOperation();
}

}  // namespace harbex::package
