#include "package/writer/StoredCompression.h"

#include <algorithm>
#include <chrono>
#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>

#include <filesystem>
#include <random>
#endif

#include <zlib.h>

#include "common/Errors.h"
#include "package/Crc32.h"

namespace harbex::package {
namespace {

// Input goes to zlib in pieces of this size whatever it comes from, so that
// a file held in memory and the same file read from disk give one stream.
constexpr std::size_t kPiece = 256u << 10;
constexpr std::size_t kOutPiece = 64u << 10;
// How far the workers may run ahead of the writer, in files.
constexpr std::size_t kFilesAhead = 4096;
// The most small files a worker takes at once.
constexpr std::size_t kRunFiles = 64;
constexpr std::uint64_t kRunBytes = 256u << 10;

// An anonymous file that goes when it is closed, or when the program ends.
std::FILE* OpenSpill() {
#if defined(_WIN32)
    // The C runtime's tmpfile() makes its file in the root of the drive,
    // where a user may not write: the user's temporary folder instead.
    static std::atomic<unsigned> counter{0};
    std::random_device random;
    const std::filesystem::path folder = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 32; ++attempt) {
        const std::wstring name =
            (folder / ("hbx" + std::to_string(random()) + "-" + std::to_string(counter++) + ".tmp")).wstring();
        int fd = -1;
        if (_wsopen_s(&fd, name.c_str(), _O_CREAT | _O_EXCL | _O_RDWR | _O_BINARY | _O_TEMPORARY, _SH_DENYRW,
                      _S_IREAD | _S_IWRITE) == 0) {
            if (std::FILE* file = _fdopen(fd, "w+b")) return file;
            _close(fd);
            return nullptr;
        }
    }
    return nullptr;
#else
    return std::tmpfile();
#endif
}

}  // namespace

std::uint64_t StoredSize(const FileSpec& file) { return file.source ? file.source->Size() : file.content.size(); }

FileDeflater::FileDeflater(int level) : z_(std::make_unique<z_stream>()), buffer_(kOutPiece) {
    *z_ = z_stream{};
    if (deflateInit(z_.get(), level) != Z_OK)
        throw EHarbex("The package data could not be compressed (zlib could not start).");
}

FileDeflater::~FileDeflater() { deflateEnd(z_.get()); }

void FileDeflater::Feed(const char* data, std::size_t size, bool finish,
                        const std::function<void(const char*, std::size_t)>& out) {
    z_->next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    z_->avail_in = static_cast<uInt>(size);
    const int flush = finish ? Z_FINISH : Z_NO_FLUSH;
    int rc;
    do {
        z_->next_out = reinterpret_cast<Bytef*>(buffer_.data());
        z_->avail_out = static_cast<uInt>(buffer_.size());
        rc = deflate(z_.get(), flush);
        if (rc == Z_STREAM_ERROR)
            throw EHarbex("The package data could not be compressed (zlib error " + std::to_string(rc) + ").");
        const std::size_t made = buffer_.size() - z_->avail_out;
        if (made) out(buffer_.data(), made);
    } while (z_->avail_out == 0 || (finish && rc != Z_STREAM_END));
}

std::uint32_t FileDeflater::Deflate(const FileSpec& file, const std::function<void(const char*, std::size_t)>& out,
                                    const std::function<void(std::uint64_t)>& consumed) {
    // A reset stream makes the same bytes as a new one.
    if (deflateReset(z_.get()) != Z_OK)
        throw EHarbex("The package data could not be compressed (zlib could not start).");
    Crc32 crc;
    std::uint64_t total = 0;
    const auto feed = [&](const char* data, std::size_t size) {
        for (std::size_t at = 0; at < size; at += kPiece) {
            const std::size_t n = std::min(kPiece, size - at);
            crc.Update(data + at, n);
            Feed(data + at, n, false, out);
            total += n;
            if (consumed) consumed(total);
        }
    };
    if (file.source) file.source->Read(feed);
    else feed(file.content.data(), file.content.size());
    Feed(nullptr, 0, true, out);
    return crc.Value();
}

std::uint32_t DeflateFile(const FileSpec& file, int level, const std::function<void(const char*, std::size_t)>& out,
                          const std::function<void(std::uint64_t)>& consumed) {
    return FileDeflater(level).Deflate(file, out, consumed);
}

StoredCompression::StoredCompression(const std::vector<FileSpec>& files, int level, unsigned threads,
                                     CompressionLimits limits)
    : files_(files), level_(level), limits_(limits), own_(level) {
    if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
    // One thread compresses in the writer's own: no worker could overlap it.
    if (threads < 2 || files.empty()) return;
    threads = static_cast<unsigned>(std::min<std::size_t>(threads, files.size()));
    for (unsigned i = 0; i < threads; ++i) workers_.emplace_back([this] { Work(); });
}

StoredCompression::~StoredCompression() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    roomFreed_.notify_all();
    for (auto& worker : workers_) worker.join();
}

bool StoredCompression::Large(std::size_t index) const { return StoredSize(files_[index]) > limits_.heldFile; }

bool StoredCompression::Streamed(std::size_t index) const { return workers_.empty() && Large(index); }

// Files are claimed in order, so while the writer waits for one nothing
// after it is held and the claim always succeeds. A small file waits in a
// temporary file too once the memory's share is taken, so that the workers
// keep running ahead while the writer waits for a large one.
StoredCompression::Hold StoredCompression::MayClaim(std::size_t index) const {
    if (index > nextTake_ && index - nextTake_ > kFilesAhead) return Hold::No;
    const std::uint64_t size = StoredSize(files_[index]);
    if (!Large(index) && (held_ == 0 || held_ + size <= limits_.held)) return Hold::Memory;
    if (spilled_ == 0 || spilled_ + size <= limits_.spilled) return Hold::Spill;
    return Hold::No;
}

// spill: the temporary file the stream is appended to, shared by a run of
// files; null for a stream kept in memory.
CompressedFile StoredCompression::Compress(FileDeflater& deflater, std::size_t index,
                                           const std::shared_ptr<std::FILE>& spill) {
    CompressedFile file;
    if (!spill) {
        file.crc32 = deflater.Deflate(files_[index],
                                      [&](const char* data, std::size_t size) { file.stream.append(data, size); });
        consumed_ += StoredSize(files_[index]);
        return file;
    }
    const auto failed = [&] {
        return EHarbex(
            "The temporary file for compressing \"" + files_[index].name + "\" cannot be written (is the disk full?).",
            ErrorKind::InOut);
    };
    file.spill = spill;
    const long at = std::ftell(spill.get());
    if (at < 0) throw failed();
    file.spillOffset = static_cast<std::uint64_t>(at);
    std::uint64_t counted = 0;
    file.crc32 = deflater.Deflate(
        files_[index],
        [&](const char* data, std::size_t size) {
            if (std::fwrite(data, 1, size, spill.get()) != size) throw failed();
            file.spillSize += size;
        },
        [&](std::uint64_t done) {
            consumed_ += done - counted;
            counted = done;
        });
    if (std::fflush(spill.get()) != 0) throw failed();
    return file;
}

void StoredCompression::Work() {
    // A worker whose zlib cannot start still takes its share, and hands
    // the failure on with every file: the writer must not wait for files
    // nobody makes.
    std::unique_ptr<FileDeflater> deflater;
    std::exception_ptr noDeflater;
    try {
        deflater = std::make_unique<FileDeflater>(level_);
    } catch (...) {
        noDeflater = std::current_exception();
    }
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        if (stopping_ || nextClaim_ >= files_.size()) return;
        Hold hold = MayClaim(nextClaim_);
        if (hold == Hold::No) {
            ++idle_;
            roomFreed_.wait(lock);
            --idle_;
            continue;
        }
        // Small files go in runs, so that the threads meet at the lock once
        // per run rather than once per file.
        std::vector<std::pair<std::size_t, Hold>> run;
        std::uint64_t runBytes = 0;
        for (;;) {
            const std::size_t index = nextClaim_++;
            const std::uint64_t size = StoredSize(files_[index]);
            (hold == Hold::Spill ? spilled_ : held_) += size;
            claimed_[index] = hold;
            run.emplace_back(index, hold);
            runBytes += size;
            if (Large(index) || nextClaim_ >= files_.size() || run.size() >= kRunFiles || runBytes >= kRunBytes) break;
            if (Large(nextClaim_) || MayClaim(nextClaim_) != hold) break;
        }
        lock.unlock();
        std::vector<Done> made(run.size());
        std::shared_ptr<std::FILE> spill;
        for (std::size_t i = 0; i < run.size(); ++i) {
            try {
                if (noDeflater) std::rethrow_exception(noDeflater);
                if (run[i].second == Hold::Spill && !spill) {
                    std::FILE* file = OpenSpill();
                    if (!file)
                        throw EHarbex(
                            "No temporary file could be made for compressing \"" + files_[run[i].first].name + "\".",
                            ErrorKind::InOut);
                    spill.reset(file, std::fclose);
                }
                made[i].file = Compress(*deflater, run[i].first, run[i].second == Hold::Spill ? spill : nullptr);
            } catch (...) {
                made[i].error = std::current_exception();
            }
        }
        lock.lock();
        bool awaited = false;
        for (std::size_t i = 0; i < run.size(); ++i) {
            awaited = awaited || run[i].first == awaited_;
            done_.emplace(run[i].first, std::move(made[i]));
        }
        if (awaited) fileDone_.notify_one();
    }
}

std::uint32_t StoredCompression::Stream(std::size_t index, const std::function<void(const char*, std::size_t)>& out,
                                        const std::function<void(std::uint64_t)>& consumed) {
    return own_.Deflate(files_[index], out, consumed);
}

CompressedFile StoredCompression::Take(std::size_t index, const std::function<void(std::uint64_t)>& waiting) {
    if (workers_.empty()) return Compress(own_, index, nullptr);
    std::unique_lock<std::mutex> lock(mutex_);
    nextTake_ = index;
    awaited_ = index;
    while (!fileDone_.wait_for(lock, std::chrono::milliseconds(250), [&] { return done_.count(index) != 0; })) {
        if (!waiting) continue;
        lock.unlock();
        waiting(consumed_.load());
        lock.lock();
    }
    awaited_ = kNone;
    Done done = std::move(done_.at(index));
    done_.erase(index);
    (claimed_.at(index) == Hold::Spill ? spilled_ : held_) -= StoredSize(files_[index]);
    claimed_.erase(index);
    nextTake_ = index + 1;
    // Idle workers are woken once half their room is free, not at every
    // file: woken every time they would crowd the writer off the lock. When
    // the next file is not claimed yet nothing is held, so they are woken.
    if (idle_ && held_ <= limits_.held / 2 && spilled_ <= limits_.spilled / 2 &&
        (nextClaim_ <= nextTake_ || nextClaim_ - nextTake_ <= kFilesAhead / 2))
        roomFreed_.notify_all();
    if (done.error) std::rethrow_exception(done.error);
    return std::move(done.file);
}

}  // namespace harbex::package
