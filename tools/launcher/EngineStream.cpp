#include "tools/launcher/EngineStream.h"

#include <algorithm>
#include <cstring>

namespace harbex::launcher {
namespace {

constexpr std::size_t kDosHeader = 64;
constexpr std::size_t kPeHeaderPointer = 0x3C;

// The stored bytes, and no further.
class StoredBytes : public InflateSource {
public:
    StoredBytes(ReadFile& in, std::uint32_t size) : in_(in), left_(size) {}
    std::size_t Read(unsigned char* buffer, std::size_t count) override {
        const std::size_t want = std::min<std::size_t>(count, left_);
        const std::size_t got = want == 0 ? 0 : in_.Read(buffer, want);
        if (got < want) failed_ = true;
        left_ -= static_cast<std::uint32_t>(got);
        return got;
    }
    bool AllRead() const { return left_ == 0 && !failed_; }

private:
    ReadFile& in_;
    std::uint32_t left_;
    bool failed_ = false;
};

class CheckedEngine : public InflateSink {
public:
    CheckedEngine(const package::launcher::Record& record, InflateSink* next) : record_(record), next_(next) {}

    bool Write(const unsigned char* data, std::size_t size) override {
        if (size > record_.inflatedSize - total_) {
            longer_ = true;
            return false;
        }
        Watch(data, size);
        crc_ = Crc32Update(crc_, data, size);
        total_ += static_cast<std::uint32_t>(size);
        if (next_ && !next_->Write(data, size)) {
            refused_ = true;
            return false;
        }
        return true;
    }

    bool Refused() const { return refused_; }
    bool IsEngine() const {
        return !longer_ && total_ == record_.inflatedSize && crc_ == record_.engineCrc && peFound_ == 4 &&
               std::memcmp(pe_, "PE\0\0", 4) == 0;
    }

private:
    // Keeps the DOS header, then the four bytes its e_lfanew points to, as they pass.
    void Watch(const unsigned char* data, std::size_t size) {
        for (std::size_t i = 0; i < size && peFound_ < 4; ++i) {
            const std::uint64_t at = std::uint64_t(total_) + i;
            if (at < kDosHeader) {
                dos_[at] = data[i];
                if (at + 1 == kDosHeader) peAt_ = PeHeaderAt();
            } else if (peAt_ >= kDosHeader && at >= peAt_) {
                pe_[peFound_++] = data[i];
            }
        }
    }
    std::uint64_t PeHeaderAt() const {
        if (dos_[0] != 'M' || dos_[1] != 'Z') return 0;
        const unsigned char* p = dos_ + kPeHeaderPointer;
        return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
    }

    const package::launcher::Record& record_;
    InflateSink* next_;
    std::uint32_t total_ = 0;
    std::uint32_t crc_ = 0;
    bool longer_ = false;
    bool refused_ = false;
    unsigned char dos_[kDosHeader] = {};
    std::uint64_t peAt_ = 0;  // 0 until known, and for no Windows program
    unsigned char pe_[4] = {};
    int peFound_ = 0;
};

}  // namespace

EngineResult InflateEngine(ReadFile& self, const package::launcher::Record& record, InflateSink* sink) {
    if (record.layout != package::launcher::kLayoutDeflated || !self.Seek(record.engineOffset))
        return EngineResult::Damaged;
    StoredBytes stored(self, record.engineSize);
    CheckedEngine engine(record, sink);
    const InflateResult result = Inflate(stored, engine);
    if (engine.Refused()) return EngineResult::Refused;
    if (result != InflateResult::Done || !stored.AllRead() || !engine.IsEngine()) return EngineResult::Damaged;
    return EngineResult::Whole;
}

}  // namespace harbex::launcher
