/*
 * Inflates on demand: each read drains the input buffer through zlib and refills it from the
 * source when it is empty. The zlib state and any unread input carry over between calls, so a
 * caller can take the data in pieces of any size. The source is read in whole buffers and may end
 * up past the end of the zlib stream.
 */
#include "package/reader/DecompressionStream.h"

#include <zlib.h>

#include "common/Errors.h"
#include "package/Format.h"

namespace harbex::package {
namespace {

[[noreturn]] void Fail() { throw EHarbex(harbex::messages::kDecompression, ErrorKind::Decompression); }

}  // namespace

struct TDecompressionStream::State {
    z_stream z{};
};

// A buffer passed in is held by reference and must outlive the stream; two streams in use at once
// cannot share it, as unread input stays there between reads.
TDecompressionStream::TDecompressionStream(TStream& source, std::vector<unsigned char>* refill)
    : source_(source), state_(std::make_unique<State>()), input_(refill ? *refill : ownInput_) {
    input_.resize(format::kStreamRefill);
    if (inflateInit(&state_->z) != Z_OK) Fail();
}

TDecompressionStream::~TDecompressionStream() { inflateEnd(&state_->z); }

std::size_t TDecompressionStream::Read(void* buffer, std::size_t count) {
    z_stream& z = state_->z;
    if (finished_ || count == 0) return 0;
    z.next_out = static_cast<Bytef*>(buffer);
    z.avail_out = static_cast<uInt>(count);
    while (z.avail_out > 0) {
        // Refilling overwrites the buffer, so it waits until zlib has used up every byte.
        if (z.avail_in == 0) {
            std::size_t got = source_.Read(input_.data(), input_.size());
            if (got == 0) {
                // Stored data of length 0 is an empty file; any other data
                // that ends before its zlib stream would give a file cut short.
                if (consumed_ == 0) {
                    finished_ = true;
                    break;
                }
                Fail();
            }
            consumed_ += static_cast<std::int64_t>(got);
            z.next_in = input_.data();
            z.avail_in = static_cast<uInt>(got);
        }
        int rc = inflate(&z, Z_NO_FLUSH);
        if (rc == Z_STREAM_END) {
            finished_ = true;
            break;
        }
        // Z_BUF_ERROR only means no progress was possible this time; the loop then fetches more
        // input or ends with the request filled.
        if (rc != Z_OK && rc != Z_BUF_ERROR) Fail();
    }
    // If 100 bytes are asked for and the stream ends with 60 still free, this returns 40.
    std::size_t produced = count - z.avail_out;
    produced_ += static_cast<std::int64_t>(produced);
    return produced;
}

std::size_t TDecompressionStream::Write(const void*, std::size_t) {
    throw EHarbex(harbex::messages::kInvalidStreamOperation, ErrorKind::StreamOperation);
}

// The one seek allowed moves nothing and reports how many inflated bytes have been handed out.
std::int64_t TDecompressionStream::Seek(std::int64_t offset, SeekOrigin origin) {
    if (offset == 0 && origin == SeekOrigin::Current) return produced_;
    throw EHarbex(harbex::messages::kInvalidStreamOperation, ErrorKind::StreamOperation);
}

}  // namespace harbex::package
