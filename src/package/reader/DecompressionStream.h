// Inflates a zlib stream pulled from another stream, in the caller's
// pieces: what the extraction of a stored file reads from.
#pragma once

#include <memory>
#include <vector>

#include "package/reader/Stream.h"

namespace harbex::package {

class TDecompressionStream : public TStream {
public:
    // refill, when given, is the buffer to read the source into (a run keeps
    // one for all its files); otherwise the stream has its own.
    explicit TDecompressionStream(TStream& source, std::vector<unsigned char>* refill = nullptr);
    ~TDecompressionStream() override;
    TDecompressionStream(const TDecompressionStream&) = delete;
    TDecompressionStream& operator=(const TDecompressionStream&) = delete;

    // Fills the request unless the zlib stream ends first; then returns the
    // bytes up to its end, and 0 afterwards. A source with no bytes at all
    // is an empty file. A damaged stream, a wrong
    // Adler-32 or a source that runs dry before the stream's end throws
    // EHarbex(Decompression, "error").
    std::size_t Read(void* buffer, std::size_t count) override;
    std::size_t Write(const void* buffer, std::size_t count) override;   // "Invalid stream operation"
    std::int64_t Seek(std::int64_t offset, SeekOrigin origin) override;  // current position only

    bool Finished() const { return finished_; }

private:
    struct State;
    TStream& source_;
    std::unique_ptr<State> state_;
    std::vector<unsigned char> ownInput_;
    std::vector<unsigned char>& input_;
    bool finished_ = false;
    std::int64_t produced_ = 0;
    std::int64_t consumed_ = 0;
};

}  // namespace harbex::package
