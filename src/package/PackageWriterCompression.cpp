/*
 * Turns files into zlib streams with a CRC-32, in the caller's thread or on workers that run ahead
 * of the writer. A worker claims the next index under mutex_, charges the file's size to the
 * memory or the temporary-file budget, compresses unlocked and puts the result, or its exception,
 * in done_. Take waits for that entry, gives the budget back and wakes the workers through
 * changed_. With workers, indexes are to be taken once and in ascending order: a taken result is
 * erased, and untaken ones keep their budget, which can stop further claims.
 */
#include "package/StoredCompression.h"

#include <algorithm>

#include <zlib.h>

#include "common/Errors.h"

namespace harbex::package {
namespace {

// Input goes to zlib in pieces of this size whatever it comes from, so that
// a file held in memory and the same file read from disk give one stream.
constexpr std::size_t kPiece = 256u << 10;
constexpr std::size_t kOutPiece = 64u << 10;
// How far the workers may run ahead of the writer, in files.
constexpr std::size_t kFilesAhead = 4096;

class Deflater {
public:
    Deflater(int level, const std::function<void(const char*, std::size_t)>& out) : out_(out), buffer_(kOutPiece) {
        if (deflateInit(&z_, level) != Z_OK) throw EHarbex("The package data could not be compressed (zlib could not start).");
    }
    ~Deflater() { deflateEnd(&z_); }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    // Goes on until zlib leaves room in the buffer, the sign that it has nothing more to give:
    // 100000 bytes due come out as 65536 and then 34464. With Z_FINISH it also has to reach
    // Z_STREAM_END. size must fit uInt, as DeflateFile's pieces do.
    void Feed(const char* data, std::size_t size, int flush) {
        z_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
        z_.avail_in = static_cast<uInt>(size);
        int rc;
        do {
            z_.next_out = reinterpret_cast<Bytef*>(buffer_.data());
            z_.avail_out = static_cast<uInt>(buffer_.size());
            rc = deflate(&z_, flush);
            // Z_BUF_ERROR is no failure here: it comes when the round before filled the buffer
            // exactly and nothing is left, so made is 0 and the loop ends.
            if (rc == Z_STREAM_ERROR)
                throw EHarbex("The package data could not be compressed (zlib error " + std::to_string(rc) + ").");
            const std::size_t made = buffer_.size() - z_.avail_out;
            if (made) out_(buffer_.data(), made);
        } while (z_.avail_out == 0 || (flush == Z_FINISH && rc != Z_STREAM_END));
    }

private:
    z_stream z_{};
    const std::function<void(const char*, std::size_t)>& out_;
    std::vector<char> buffer_;
};

}  // namespace

std::uint64_t StoredSize(const FileSpec& file) { return file.source ? file.source->Size() : file.content.size(); }

// The CRC covers the bytes before compression, and consumed gets the running total, not the step.
// An empty file feeds nothing, yet the final Z_FINISH still writes a complete stream, and the CRC
// is 0.
std::uint32_t DeflateFile(const FileSpec& file, int level, const std::function<void(const char*, std::size_t)>& out,
                          const std::function<void(std::uint64_t)>& consumed) {
    Deflater deflater(level, out);
    uLong crc = crc32(0L, Z_NULL, 0);
    std::uint64_t total = 0;
    const auto feed = [&](const char* data, std::size_t size) {
        for (std::size_t at = 0; at < size; at += kPiece) {
            const std::size_t n = std::min(kPiece, size - at);
            crc = crc32(crc, reinterpret_cast<const Bytef*>(data + at), static_cast<uInt>(n));
            deflater.Feed(data + at, n, Z_NO_FLUSH);
            total += n;
            if (consumed) consumed(total);
        }
    };
    if (file.source) file.source->Read(feed);
    else feed(file.content.data(), file.content.size());
    deflater.Feed(nullptr, 0, Z_FINISH);
    return static_cast<std::uint32_t>(crc);
}

StoredCompression::StoredCompression(const std::vector<FileSpec>& files, int level, unsigned threads, CompressionLimits limits)
    : files_(files), level_(level), limits_(limits) {
    if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
    // One thread compresses in the writer's own: no worker could overlap it.
    if (threads < 2 || files.empty()) return;
    threads = static_cast<unsigned>(std::min<std::size_t>(threads, files.size()));
    for (unsigned i = 0; i < threads; ++i) workers_.emplace_back([this] { Work(); });
}

// A worker looks at stopping_ between files, so the joins wait for the files being compressed. The
// flag is set under the mutex so that a worker about to wait cannot miss it.
StoredCompression::~StoredCompression() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    for (auto& worker : workers_) worker.join();
}

bool StoredCompression::Large(std::size_t index) const { return StoredSize(files_[index]) > limits_.heldFile; }

// Without workers Take builds the stream in memory whatever its size; this marks the files above
// heldFile, where that matters.
bool StoredCompression::Streamed(std::size_t index) const { return workers_.empty() && Large(index); }

// Files are claimed in order, so while the writer waits for one nothing
// after it is held and the claim always succeeds. A small file waits in a
// temporary file too once the memory's share is taken, so that the workers
// keep running ahead while the writer waits for a large one.
StoredCompression::Hold StoredCompression::MayClaim(std::size_t index) const {
    // The first test keeps the unsigned subtraction from wrapping.
    if (index > nextTake_ && index - nextTake_ > kFilesAhead) return Hold::No;
    const std::uint64_t size = StoredSize(files_[index]);
    // Budgets count sizes before compression, the ones known at this point. An empty budget admits
    // a file even above its limit, which could otherwise never be claimed. With a limit of 100 and
    // 80 held, a small file of 30 goes on to the spill test.
    if (!Large(index) && (held_ == 0 || held_ + size <= limits_.held)) return Hold::Memory;
    if (spilled_ == 0 || spilled_ + size <= limits_.spilled) return Hold::Spill;
    return Hold::No;
}

CompressedFile StoredCompression::Compress(std::size_t index, bool spill) const {
    CompressedFile file;
    if (!spill) {
        file.crc32 = DeflateFile(files_[index], level_, [&](const char* data, std::size_t size) { file.stream.append(data, size); });
        return file;
    }
    file.spill.reset(std::tmpfile(), std::fclose);
    if (!file.spill) throw EHarbex("No temporary file could be made for compressing \"" + files_[index].name + "\".", ErrorKind::InOut);
    file.crc32 = DeflateFile(files_[index], level_, [&](const char* data, std::size_t size) {
        if (std::fwrite(data, 1, size, file.spill.get()) != size)
            throw EHarbex("The temporary file for compressing \"" + files_[index].name + "\" cannot be written (is the disk full?).",
                          ErrorKind::InOut);
        file.spillSize += size;
    });
    // The flush brings out write errors still waiting in the buffer, and the seek lets reading
    // start at the first byte.
    if (std::fflush(file.spill.get()) != 0 || std::fseek(file.spill.get(), 0, SEEK_SET) != 0)
        throw EHarbex("The temporary file for compressing \"" + files_[index].name + "\" cannot be written (is the disk full?).",
                      ErrorKind::InOut);
    return file;
}

void StoredCompression::Work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        while (nextClaim_ < files_.size() && Streamed(nextClaim_)) ++nextClaim_;
        if (stopping_ || nextClaim_ >= files_.size()) return;
        const Hold hold = MayClaim(nextClaim_);
        if (hold == Hold::No) {
            changed_.wait(lock);
            continue;
        }
        const std::size_t index = nextClaim_++;
        (hold == Hold::Spill ? spilled_ : held_) += StoredSize(files_[index]);
        claimed_[index] = hold;
        lock.unlock();
        Done done;
        // An exception leaving a thread's function would end the process, so it travels with the
        // result to Take.
        try {
            done.file = Compress(index, hold == Hold::Spill);
        } catch (...) {
            done.error = std::current_exception();
        }
        lock.lock();
        done_.emplace(index, std::move(done));
        changed_.notify_all();
    }
}

CompressedFile StoredCompression::Take(std::size_t index) {
    if (workers_.empty()) return Compress(index, false);
    std::unique_lock<std::mutex> lock(mutex_);
    nextTake_ = index;
    changed_.notify_all();
    changed_.wait(lock, [&] { return done_.count(index) != 0; });
    Done done = std::move(done_.at(index));
    done_.erase(index);
    (claimed_.at(index) == Hold::Spill ? spilled_ : held_) -= StoredSize(files_[index]);
    claimed_.erase(index);
    nextTake_ = index + 1;
    changed_.notify_all();
    // Raised after the budget is returned and the workers are woken, so that a failed file does
    // not hold up the others.
    if (done.error) std::rethrow_exception(done.error);
    return std::move(done.file);
}

}  // namespace harbex::package
