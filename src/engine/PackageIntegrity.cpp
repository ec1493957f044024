#include "engine/PackageIntegrity.h"

#include <zlib.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "common/Errors.h"
#include "package/Format.h"
#include "package/PackageMessages.h"
#include "package/reader/PackageReader.h"
#include "package/reader/SetupDataFileStream.h"
#include "package/Volumes.h"
#include "platform/Platform.h"

namespace harbex::engine {
namespace {

constexpr std::int64_t kLengthField = static_cast<std::int64_t>(package::format::kBlockLengthSize);
// Pieces the reader hands to the workers, and how much may wait for them:
// enough to keep every processor busy while one of them inflates a large
// file, little against any package.
constexpr std::size_t kPiece = std::size_t(1) << 20;
constexpr std::size_t kPiecesPerWorker = 4;
constexpr std::size_t kLeastBudget = 16 * kPiece;
constexpr std::size_t kMostBudget = 48 * kPiece;

[[noreturn]] void TooShort() { throw EHarbex(harbex::messages::kReadBeyondEnd, ErrorKind::InOut); }
[[noreturn]] void OutsideItsVolume() { throw EHarbex(package::messages::kBadPosition, ErrorKind::InOut); }

// The sizes of the volume files, asked once each; nullopt: not present.
class VolumeSizes {
public:
    VolumeSizes(platform::FileSystem& files, const package::PackageReader& reader) : files_(files), reader_(reader) {}
    std::optional<std::uint64_t> Size(int volume) {
        auto found = sizes_.find(volume);
        if (found != sizes_.end()) return found->second;
        std::optional<std::uint64_t> size;
        auto info = files_.Query(package::VolumePath(reader_.PackagePath(), volume));
        if (info && !info->directory) size = info->size;
        sizes_.emplace(volume, size);
        return size;
    }
    bool Present(int volume) { return Size(volume).has_value(); }

private:
    platform::FileSystem& files_;
    const package::PackageReader& reader_;
    std::map<int, std::optional<std::uint64_t>> sizes_;
};

// The volume the last byte before position end lies in.
int VolumeOfEnd(std::int64_t end, std::int32_t spanSize) {
    return package::LocatePosition(std::max<std::int64_t>(end - 1, 0), spanSize).volume;
}

}  // namespace

std::vector<StoredPlace> StoredPlaces(const package::FileTable& table, std::size_t firstStored) {
    std::vector<StoredPlace> places;
    for (std::size_t i = firstStored; i < table.Count(); ++i)
        if (table.StoredOffset[i] >= 0) places.push_back({i, table.StoredOffset[i]});
    std::stable_sort(places.begin(), places.end(),
                     [](const StoredPlace& a, const StoredPlace& b) { return a.position < b.position; });
    places.erase(std::unique(places.begin(), places.end(),
                             [](const StoredPlace& a, const StoredPlace& b) { return a.position == b.position; }),
                 places.end());
    return places;
}

void CheckVolumeLengths(package::PackageReader& reader, platform::FileSystem& files, const package::FileTable& table,
                        std::size_t firstStored) {
    const std::vector<StoredPlace> places = StoredPlaces(table, firstStored);
    if (places.empty()) return;
    const std::int32_t span = reader.SpanSize();
    VolumeSizes sizes(files, reader);
    for (const StoredPlace& place : places) {
        const package::VolumePlace at = package::LocatePosition(place.position, span);
        if (span > 0 && at.offset + kLengthField > span) OutsideItsVolume();
    }

    // Where the data ends: after the last stored file, when its length field
    // can be read; otherwise at least after that field.
    const StoredPlace& last = places.back();
    const int lastFieldVolume = package::LocatePosition(last.position, span).volume;
    std::int64_t end = last.position + kLengthField;
    bool endKnown = false;
    if (sizes.Present(lastFieldVolume)) {
        const auto fieldVolumeSize = sizes.Size(lastFieldVolume);
        const std::int64_t fieldEnd = package::LocatePosition(last.position, span).offset + kLengthField;
        if (*fieldVolumeSize < static_cast<std::uint64_t>(fieldEnd)) TooShort();
        reader.SeekPackage(last.position);
        const std::int32_t length = reader.ReadInt32();
        if (length < 0) OutsideItsVolume();
        end += length;
        endKnown = true;
    }
    if (end > INT32_MAX) OutsideItsVolume();

    if (span <= 0) {
        if (*sizes.Size(1) < static_cast<std::uint64_t>(end)) TooShort();
        return;
    }
    const int endVolume = VolumeOfEnd(end, span);
    for (int volume = 1; volume <= endVolume; ++volume) {
        const auto size = sizes.Size(volume);
        if (!size) continue;
        std::int64_t needed = span;
        if (volume == endVolume) needed = endKnown ? package::LocatePosition(end - 1, span).offset + 1 : 0;
        if (*size < static_cast<std::uint64_t>(needed)) TooShort();
    }
}

namespace {

// One stored file's stream inflated as its bytes come, its size and CRC-32
// compared at the end.
class StreamCheck {
public:
    StreamCheck(std::uint32_t size, std::uint32_t crc)
        : size_(size), crc_(crc), sum_(crc32(0L, Z_NULL, 0)), ok_(inflateInit(&z_) == Z_OK) {}
    ~StreamCheck() { inflateEnd(&z_); }
    StreamCheck(const StreamCheck&) = delete;
    StreamCheck& operator=(const StreamCheck&) = delete;

    void Feed(const unsigned char* data, std::size_t length, std::vector<unsigned char>& out) {
        fed_ += length;
        z_.next_in = const_cast<unsigned char*>(data);
        z_.avail_in = static_cast<uInt>(length);
        // Whatever follows the end of the stream is not read by the run
        // either.
        while (z_.avail_in > 0 && !ended_ && ok_) {
            z_.next_out = out.data();
            z_.avail_out = static_cast<uInt>(out.size());
            const int rc = inflate(&z_, Z_NO_FLUSH);
            const std::size_t got = out.size() - z_.avail_out;
            produced_ += got;
            sum_ = crc32(sum_, out.data(), static_cast<uInt>(got));
            if (rc == Z_STREAM_END) ended_ = true;
            else if (rc != Z_OK) ok_ = false;
        }
    }
    // An empty stored file has no stream at all.
    bool Sound() const { return ok_ && (ended_ || fed_ == 0) && produced_ == size_ && sum_ == crc_; }

private:
    z_stream z_{};
    std::uint32_t size_, crc_;
    uLong sum_;
    bool ok_;
    bool ended_ = false;
    std::uint64_t fed_ = 0, produced_ = 0;
};

struct FileCheck {
    StoredPlace place;
    std::uint32_t size = 0;
    std::uint32_t crc = 0;
    // Where the whole stream lies in its job's buffer, for a file handed
    // over whole.
    std::size_t offset = 0, length = 0;
    bool damaged = false;
};

// The buffers of kPiece bytes that carry the data to the workers. They go
// back to the reader to be filled again: under Wine a buffer that size is
// mapped for each allocation and unmapped when freed, and the reader
// faulting in 240 MB of fresh pages was what the workers waited for.
using Buffer = std::vector<unsigned char>;

struct Piece {
    Buffer data;
    std::size_t size = 0;
};

// What a worker takes at once: small files together, whole and back to back
// in one buffer, so that a package of many files costs few hand-overs; or
// one large file whose pieces follow as they are read.
struct Job {
    std::vector<FileCheck> files;
    Buffer buffer;
    std::size_t used = 0;  // of buffer
    bool streaming = false;
    std::deque<Piece> pieces;
    bool allQueued = false;
    std::condition_variable piecesArrived;
};

// The workers and what they share with the reader's thread. Every wait has
// a condition of its own, and nobody is woken who has nothing to do: under
// Wine each wake-up is a call to the server.
class Verifier {
public:
    explicit Verifier(unsigned threads)
        : budget_(std::clamp(threads * kPiecesPerWorker * kPiece, kLeastBudget, kMostBudget)) {
        for (unsigned i = 0; i < threads; ++i) workers_.emplace_back([this] { Work(); });
    }
    ~Verifier() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
            for (auto& job : jobs_) job->allQueued = true;
        }
        work_.notify_all();
        for (auto& job : jobs_) job->piecesArrived.notify_all();
        for (auto& worker : workers_) worker.join();
    }

    // A buffer of kPiece bytes, one that came back when there is one.
    Buffer TakeBuffer() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (!spare_.empty()) {
                Buffer buffer = std::move(spare_.back());
                spare_.pop_back();
                return buffer;
            }
        }
        return Buffer(kPiece);
    }

    // Small files (at most kPiece each) gather in one buffer until the next
    // does not fit: where the reader puts length bytes of file's stream.
    unsigned char* Gather(FileCheck& file, std::size_t length) {
        if (gathering_ && gathering_->used + length > kPiece) HandGathered();
        if (!gathering_) {
            gathering_ = std::make_unique<Job>();
            gathering_->buffer = TakeBuffer();
        }
        file.offset = gathering_->used;
        file.length = length;
        gathering_->used += length;
        return gathering_->buffer.data() + file.offset;
    }
    void AddWhole(FileCheck file) { gathering_->files.push_back(std::move(file)); }
    void HandGathered() {
        if (!gathering_) return;
        WaitForRoom(kPiece);
        std::lock_guard<std::mutex> lock(mutex_);
        inFlight_ += kPiece;
        gathering_->allQueued = true;
        Queue(std::move(gathering_));
    }
    // A large file: handed over at once, its pieces following.
    Job& StartStreaming(FileCheck file) {
        HandGathered();
        auto job = std::make_unique<Job>();
        job->streaming = true;
        job->files.push_back(std::move(file));
        Job& started = *job;
        std::lock_guard<std::mutex> lock(mutex_);
        Queue(std::move(job));
        return started;
    }
    void Hand(Job& job, Piece piece) {
        WaitForRoom(kPiece);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            inFlight_ += kPiece;
            job.pieces.push_back(std::move(piece));
        }
        job.piecesArrived.notify_one();
    }
    void Finish(Job& job, bool readFailed) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (readFailed) {
                job.files.front().damaged = true;
                anyDamaged_ = true;
            }
            job.allQueued = true;
        }
        job.piecesArrived.notify_one();
    }
    bool AnyDamaged() {
        std::lock_guard<std::mutex> lock(mutex_);
        return anyDamaged_;
    }
    // Waits for every file handed over; the first damaged one in package
    // order, if any.
    std::optional<std::size_t> FirstDamaged() {
        HandGathered();
        std::unique_lock<std::mutex> lock(mutex_);
        mainWaiting_ = true;
        allDone_.wait(lock, [this] { return done_ == jobs_.size(); });
        mainWaiting_ = false;
        std::optional<StoredPlace> first;
        for (const auto& job : jobs_)
            for (const auto& file : job->files)
                if (file.damaged && (!first || file.place.position < first->position)) first = file.place;
        if (!first) return std::nullopt;
        return first->index;
    }

private:
    // Called with mutex_ held.
    void Queue(std::unique_ptr<Job> job) {
        waiting_.push_back(job.get());
        jobs_.push_back(std::move(job));
        work_.notify_one();
    }
    void WaitForRoom(std::size_t bytes) {
        std::unique_lock<std::mutex> lock(mutex_);
        mainWaiting_ = true;
        room_.wait(lock, [&] { return inFlight_ == 0 || inFlight_ + bytes <= budget_; });
        mainWaiting_ = false;
    }
    void Released(Buffer buffer) {  // with mutex_ held
        spare_.push_back(std::move(buffer));
        inFlight_ -= kPiece;
        if (mainWaiting_) room_.notify_one();
    }

    void Work() {
        std::vector<unsigned char> out(package::format::kStreamRefill);
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            work_.wait(lock, [this] { return stop_ || !waiting_.empty(); });
            if (waiting_.empty()) return;
            Job& job = *waiting_.front();
            waiting_.pop_front();
            if (job.streaming) {
                Stream(job, lock, out);
            } else {
                lock.unlock();
                bool damaged = false;
                for (FileCheck& file : job.files) {
                    StreamCheck check(file.size, file.crc);
                    check.Feed(job.buffer.data() + file.offset, file.length, out);
                    file.damaged = file.damaged || !check.Sound();
                    damaged = damaged || file.damaged;
                }
                lock.lock();
                anyDamaged_ = anyDamaged_ || damaged;
                Released(std::move(job.buffer));
            }
            ++done_;
            if (mainWaiting_) {
                room_.notify_one();
                allDone_.notify_one();
            }
        }
    }

    // Inflates a large file's pieces as they come, with the lock released
    // meanwhile.
    void Stream(Job& job, std::unique_lock<std::mutex>& lock, std::vector<unsigned char>& out) {
        FileCheck& file = job.files.front();
        StreamCheck check(file.size, file.crc);
        for (;;) {
            job.piecesArrived.wait(lock, [&] { return !job.pieces.empty() || job.allQueued; });
            if (job.pieces.empty()) break;
            Piece piece = std::move(job.pieces.front());
            job.pieces.pop_front();
            // Judged whole even when a later file was found damaged first:
            // the first in package order is the one named.
            const bool skip = file.damaged;
            lock.unlock();
            if (!skip) check.Feed(piece.data.data(), piece.size, out);
            lock.lock();
            Released(std::move(piece.data));
        }
        if (!check.Sound()) file.damaged = true;
        anyDamaged_ = anyDamaged_ || file.damaged;
    }

    const std::size_t budget_;
    std::mutex mutex_;
    std::condition_variable work_, room_, allDone_;
    std::vector<std::unique_ptr<Job>> jobs_;
    std::deque<Job*> waiting_;
    std::unique_ptr<Job> gathering_;  // the reader's thread's own
    std::vector<Buffer> spare_;       // buffers back from the workers
    std::size_t inFlight_ = 0;        // kPiece for each buffer handed over
    std::size_t done_ = 0;
    bool mainWaiting_ = false;
    bool anyDamaged_ = false;
    bool stop_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace

void VerifyStoredFiles(package::PackageReader& reader, platform::FileSystem& files, const package::FileTable& table,
                       std::size_t firstStored, const std::function<std::string(std::size_t)>& damaged,
                       unsigned threads) {
    const std::vector<StoredPlace> places = StoredPlaces(table, firstStored);
    if (places.empty()) return;
    if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
    const std::int32_t span = reader.SpanSize();
    VolumeSizes sizes(files, reader);
    const auto fail = [&](std::size_t index) -> void { throw EHarbex(damaged(index), ErrorKind::Decompression); };

    Verifier verifier(threads);
    // The files before it were handed over: one of them may be the first
    // damaged.
    const auto failAt = [&](std::size_t index) { fail(verifier.FirstDamaged().value_or(index)); };
    for (const StoredPlace& place : places) {
        if (verifier.AnyDamaged()) break;
        if (!sizes.Present(package::LocatePosition(place.position, span).volume)) continue;
        std::int32_t length = 0;
        try {
            reader.SeekPackage(place.position);
            length = reader.ReadInt32();
        } catch (const EHarbex& e) {
            if (e.Kind() == ErrorKind::MissingVolume) throw;
            failAt(place.index);
        }
        if (length < 0) failAt(place.index);
        // A file that goes on in a volume not present is checked as it is
        // installed.
        bool present = true;
        const std::int64_t end = place.position + kLengthField + length;
        for (int v = package::LocatePosition(place.position, span).volume; span > 0 && v <= VolumeOfEnd(end, span); ++v)
            present = present && sizes.Present(v);
        if (!present) continue;

        FileCheck file;
        file.place = place;
        file.size = table.Size[place.index];
        file.crc = table.Crc32[place.index];
        package::TSetupDataFileStream source(reader, length);
        const auto read = [&](unsigned char* into, std::size_t count) {
            try {
                source.Read(into, count);
                return true;
            } catch (const EHarbex& e) {
                if (e.Kind() == ErrorKind::MissingVolume) throw;
                return false;
            }
        };
        if (static_cast<std::size_t>(length) <= kPiece) {
            unsigned char* into = verifier.Gather(file, static_cast<std::size_t>(length));
            if (!read(into, file.length)) {
                file.length = 0;
                file.damaged = true;
            }
            verifier.AddWhole(std::move(file));
            continue;
        }
        Job& job = verifier.StartStreaming(std::move(file));
        bool readFailed = false;
        try {
            // Read to its end: a file is judged whole or not at all.
            while (source.Remaining() > 0) {
                Piece piece{verifier.TakeBuffer(),
                            std::min<std::size_t>(kPiece, static_cast<std::size_t>(source.Remaining()))};
                if (!read(piece.data.data(), piece.size)) {
                    readFailed = true;
                    break;
                }
                verifier.Hand(job, std::move(piece));
            }
        } catch (...) {
            verifier.Finish(job, true);
            throw;
        }
        verifier.Finish(job, readFailed);
    }
    if (const auto index = verifier.FirstDamaged()) fail(*index);
}

}  // namespace harbex::engine
