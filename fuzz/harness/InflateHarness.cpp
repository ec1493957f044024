// setup.exe's deflate decoder against zlib's inflate on the same stream.
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "harness/Harnesses.h"
#include "tools/launcher/Inflater.h"

namespace harbex::fuzz {
namespace {

// Far beyond what a fuzz input inflates to (deflate gives at most 1032
// bytes for one), so that both decoders always see the whole stream.
constexpr std::size_t kOutputLimit = std::size_t(64) << 20;

class Pieces : public launcher::InflateSource {
public:
    Pieces(std::string_view bytes, std::size_t piece) : bytes_(bytes), piece_(piece) {}
    std::size_t Read(unsigned char* buffer, std::size_t count) override {
        const std::size_t n = std::min({count, piece_, bytes_.size() - at_});
        std::memcpy(buffer, bytes_.data() + at_, n);
        at_ += n;
        return n;
    }

private:
    std::string_view bytes_;
    std::size_t piece_;
    std::size_t at_ = 0;
};

class Collected : public launcher::InflateSink {
public:
    bool Write(const unsigned char* data, std::size_t size) override {
        if (size > 32768 || bytes.size() + size > kOutputLimit) std::abort();
        bytes.append(reinterpret_cast<const char*>(data), size);
        return true;
    }
    std::string bytes;
};

// zlib's raw inflate: whether the stream ends with its input, and what it gave.
bool Zlib(std::string_view stream, std::string& out) {
    z_stream z{};
    if (inflateInit2(&z, -15) != Z_OK) std::abort();
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data()));
    z.avail_in = static_cast<uInt>(stream.size());
    int result = Z_OK;
    while (result == Z_OK && out.size() < kOutputLimit) {
        char buffer[16384];
        z.next_out = reinterpret_cast<Bytef*>(buffer);
        z.avail_out = sizeof buffer;
        result = inflate(&z, Z_NO_FLUSH);
        out.append(buffer, sizeof buffer - z.avail_out);
        if (result == Z_BUF_ERROR && z.avail_in == 0) break;
    }
    const bool whole = result == Z_STREAM_END && z.avail_in == 0;
    inflateEnd(&z);
    return whole;
}

}  // namespace

void InflateRaw(std::string_view input) {
    if (input.empty()) return;
    const std::size_t piece = static_cast<unsigned char>(input[0]) + 1;
    const std::string_view stream = input.substr(1);
    Pieces in(stream, piece);
    Collected ours;
    const launcher::InflateResult result = launcher::Inflate(in, ours);
    std::string theirs;
    const bool whole = Zlib(stream, theirs);
    // Both take the stream and give the same bytes, or both refuse it.
    if (whole != (result == launcher::InflateResult::Done)) std::abort();
    if (whole && ours.bytes != theirs) std::abort();
}

}  // namespace harbex::fuzz
