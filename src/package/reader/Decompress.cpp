/*
 * Inflates a complete in-memory zlib stream into a string that grows in equal steps until the
 * stream ends or the size limit is reached. Failures of zlib leave through one exception, and the
 * result is cut to the bytes really produced.
 */
#include "package/reader/Decompress.h"

#include <zlib.h>

#include <algorithm>

#include "common/Errors.h"
#include "package/Format.h"

namespace harbex::package {
namespace {

[[noreturn]] void Fail() { throw EHarbex(messages::kDecompression, ErrorKind::Decompression); }

}  // namespace

std::string DecompressBuffer(const void* input, std::size_t length, std::size_t hint,
                             std::vector<std::size_t>* capacities, std::size_t limit) {
    limit = std::min(limit, MaxInflatedSize(length));
    const std::size_t granule = format::kBufferGranule;
    // The mask rounds up only because the granule is a power of two: with 256, an input of 300
    // bytes gives a step of 512.
    std::size_t step = (length + granule - 1) & ~(granule - 1);
    if (step == 0) step = granule;  // an empty input still needs room to fail in
    std::size_t capacity = std::max<std::size_t>(1, std::min(hint != 0 ? hint : step, limit));

    std::string out;
    out.resize(capacity);
    if (capacities) capacities->push_back(capacity);

    z_stream z{};
    z.next_in = static_cast<Bytef*>(const_cast<void*>(input));
    z.avail_in = static_cast<uInt>(length);
    if (inflateInit(&z) != Z_OK) Fail();
    z.next_out = reinterpret_cast<Bytef*>(&out[0]);
    z.avail_out = static_cast<uInt>(capacity);

    for (;;) {
        int rc = inflate(&z, Z_FINISH);
        // Only this result proves the stream complete, its checksum included.
        if (rc == Z_STREAM_END) break;
        // Z_BUF_ERROR with room left means the input ran out mid-stream.
        if ((rc != Z_OK && rc != Z_BUF_ERROR) || z.avail_out != 0 || capacity >= limit) {
            inflateEnd(&z);
            Fail();
        }
        // The buffer is full here, so the old capacity is where output continues. Resizing may
        // move the string, hence the new next_out; 512 bytes grow to 1024, then 1536.
        std::size_t produced = capacity;
        capacity = std::min(capacity + step, limit);
        out.resize(capacity);
        if (capacities) capacities->push_back(capacity);
        z.next_out = reinterpret_cast<Bytef*>(&out[produced]);
        z.avail_out = static_cast<uInt>(capacity - produced);
    }
    std::size_t produced = z.total_out;
    inflateEnd(&z);
    out.resize(produced);
    return out;
}

}  // namespace harbex::package
