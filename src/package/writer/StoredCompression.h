// The stored files' zlib streams, made ahead of the package writer on
// worker threads. Each file is its own stream made by the same code on
// every path, so the bytes do not depend on the number of threads. What
// the workers hold at once is bounded: a small file's stream waits in
// memory, a larger one's in an anonymous temporary file. With one thread
// the writer makes the larger streams itself, straight into the package.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "package/writer/PackageWriter.h"

struct z_stream_s;

namespace harbex::package {

// One zlib stream state, reset for every file: a thread that compresses
// thousands of small files sets it up once.
class FileDeflater {
public:
    explicit FileDeflater(int level);
    ~FileDeflater();
    FileDeflater(const FileDeflater&) = delete;
    FileDeflater& operator=(const FileDeflater&) = delete;

    // See DeflateFile.
    std::uint32_t Deflate(const FileSpec& file, const std::function<void(const char*, std::size_t)>& out,
                          const std::function<void(std::uint64_t)>& consumed = {});

private:
    void Feed(const char* data, std::size_t size, bool finish,
              const std::function<void(const char*, std::size_t)>& out);
    std::unique_ptr<z_stream_s> z_;
    std::vector<char> buffer_;
};

// Deflates one file's bytes at level, handing the stream to out in pieces
// and telling consumed how many input bytes went in so far. Returns the
// bytes' CRC-32.
std::uint32_t DeflateFile(const FileSpec& file, int level, const std::function<void(const char*, std::size_t)>& out,
                          const std::function<void(std::uint64_t)>& consumed = {});

struct CompressedFile {
    std::string stream;                // or, for a larger file:
    std::shared_ptr<std::FILE> spill;  // the stream, in a temporary file
    std::uint64_t spillOffset = 0, spillSize = 0;
    std::uint32_t crc32 = 0;
};

struct CompressionLimits {
    // Files larger than this are never compressed into memory.
    std::uint64_t heldFile = 1u << 20;
    // The input bytes of files compressed but not yet taken, in memory
    // and in temporary files.
    std::uint64_t held = 4u << 20;
    std::uint64_t spilled = 512u << 20;
};

class StoredCompression {
public:
    StoredCompression(const std::vector<FileSpec>& files, int level, unsigned threads, CompressionLimits limits = {});
    ~StoredCompression();
    StoredCompression(const StoredCompression&) = delete;
    StoredCompression& operator=(const StoredCompression&) = delete;

    // True for a file the writer compresses itself, streaming.
    bool Streamed(std::size_t index) const;
    // File index's stream, waited for; files are taken in order, streamed
    // ones skipped. Rethrows what compressing it threw. While it waits,
    // waiting hears every quarter second how many input bytes the workers
    // have compressed in all.
    CompressedFile Take(std::size_t index, const std::function<void(std::uint64_t)>& waiting = {});
    // A streamed file's stream, made in the caller's thread.
    std::uint32_t Stream(std::size_t index, const std::function<void(const char*, std::size_t)>& out,
                         const std::function<void(std::uint64_t)>& consumed);

private:
    struct Done {
        CompressedFile file;
        std::exception_ptr error;
    };
    void Work();
    enum class Hold { No, Memory, Spill };
    Hold MayClaim(std::size_t index) const;
    bool Large(std::size_t index) const;
    CompressedFile Compress(FileDeflater& deflater, std::size_t index, const std::shared_ptr<std::FILE>& spill);

    const std::vector<FileSpec>& files_;
    const int level_;
    const CompressionLimits limits_;
    FileDeflater own_;  // the writer's thread's
    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable roomFreed_;  // for idle workers
    std::condition_variable fileDone_;   // for the writer
    static constexpr std::size_t kNone = ~std::size_t{0};
    std::size_t awaited_ = kNone;  // the file the writer waits for
    unsigned idle_ = 0;            // workers waiting for room
    std::size_t nextClaim_ = 0;    // the next file a worker takes
    std::size_t nextTake_ = 0;     // the next file the writer takes
    std::uint64_t held_ = 0;       // input bytes claimed and not yet taken: in memory
    std::uint64_t spilled_ = 0;    // and in temporary files
    std::map<std::size_t, Done> done_;
    std::map<std::size_t, Hold> claimed_;  // how each file not yet taken is held
    bool stopping_ = false;
    std::atomic<std::uint64_t> consumed_{0};  // input bytes compressed, in all
};

}  // namespace harbex::package
