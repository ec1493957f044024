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
#include "package/PackageReader.h"
#include "package/SetupDataFileStream.h"
#include "package/Volumes.h"
#include "platform/Platform.h"

namespace harbex::engine {
namespace {

constexpr std::int64_t kLengthField = static_cast<std::int64_t>(package::format::kBlockLengthSize);
// Pieces the reader hands to the workers, and how much may wait for them:
// enough to keep every processor busy, little against any package.
constexpr std::size_t kPiece = std::size_t(1) << 18;
constexpr std::size_t kPiecesPerWorker = 4;

[[noreturn]] void TooShort() { throw EHarbex(harbex::messages::kReadBeyondEnd, ErrorKind::InOut); }
[[noreturn]] void OutsideItsVolume() { throw EHarbex(package::messages::kBadPosition, ErrorKind::InOut); }

// The sizes of the volume files, asked once each; nullopt: not present.
class VolumeSizes {
public:
    VolumeSizes(platform::FileSystem& files, const package::PackageReader& reader)
        : files_(files), reader_(reader) {}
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

void CheckVolumeLengths(package::PackageReader& reader, platform::FileSystem& files,
                        const package::FileTable& table, std::size_t firstStored) {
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

// One stored file on its way through a worker.
struct Job {
    StoredPlace place;
    std::uint32_t size = 0;
    std::uint32_t crc = 0;
    std::deque<std::vector<unsigned char>> pieces;
    bool allQueued = false;  // the reader has handed over its last piece
    bool done = false;
    bool damaged = false;
};

// The workers and what they share with the reader's thread.
class Verifier {
public:
    explicit Verifier(unsigned threads) : budget_(threads * kPiecesPerWorker * kPiece) {
        for (unsigned i = 0; i < threads; ++i) workers_.emplace_back([this] { Work(); });
    }
    ~Verifier() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        changed_.notify_all();
        for (auto& worker : workers_) worker.join();
    }

    Job& Start(StoredPlace place, std::uint32_t size, std::uint32_t crc) {
        std::lock_guard<std::mutex> lock(mutex_);
        jobs_.push_back(std::make_unique<Job>());
        Job& job = *jobs_.back();
        job.place = place;
        job.size = size;
        job.crc = crc;
        waiting_.push_back(&job);
        changed_.notify_all();
        return job;
    }
    // Waits while the workers hold their share; false once a file was found
    // damaged (the rest need not be read).
    bool WaitForRoom() {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return anyDamaged_ || inFlight_ < budget_; });
        return !anyDamaged_;
    }
    void Hand(Job& job, std::vector<unsigned char> piece) {
        std::lock_guard<std::mutex> lock(mutex_);
        inFlight_ += piece.size();
        job.pieces.push_back(std::move(piece));
        changed_.notify_all();
    }
    void Finish(Job& job, bool readFailed) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (readFailed) {
            job.damaged = true;
            anyDamaged_ = true;
        }
        job.allQueued = true;
        changed_.notify_all();
    }
    bool AnyDamaged() {
        std::lock_guard<std::mutex> lock(mutex_);
        return anyDamaged_;
    }
    // Waits for every file handed over; the first damaged one in package
    // order, if any.
    const Job* FirstDamaged() {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] {
            return std::all_of(jobs_.begin(), jobs_.end(), [](const auto& job) { return job->done; });
        });
        for (const auto& job : jobs_)
            if (job->damaged) return job.get();
        return nullptr;
    }

private:
    void Work() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            changed_.wait(lock, [this] { return stop_ || !waiting_.empty(); });
            if (waiting_.empty()) return;
            Job& job = *waiting_.front();
            waiting_.pop_front();
            Inflate(job, lock);
        }
    }

    // Inflates job's pieces as they come, with the lock released meanwhile.
    void Inflate(Job& job, std::unique_lock<std::mutex>& lock) {
        z_stream z{};
        bool ok = inflateInit(&z) == Z_OK;
        bool ended = false;
        std::uint64_t produced = 0;
        uLong crc = crc32(0L, Z_NULL, 0);
        std::vector<unsigned char> out(package::format::kStreamRefill);
        for (;;) {
            changed_.wait(lock, [&] { return !job.pieces.empty() || job.allQueued || stop_; });
            if (job.pieces.empty()) break;
            std::vector<unsigned char> piece = std::move(job.pieces.front());
            job.pieces.pop_front();
            const bool skip = !ok || ended || job.damaged;
            lock.unlock();
            if (!skip) {
                z.next_in = piece.data();
                z.avail_in = static_cast<uInt>(piece.size());
                // Whatever follows the end of the stream is not read by the
                // run either.
                while (z.avail_in > 0 && !ended && ok) {
                    z.next_out = out.data();
                    z.avail_out = static_cast<uInt>(out.size());
                    const int rc = inflate(&z, Z_NO_FLUSH);
                    const std::size_t got = out.size() - z.avail_out;
                    produced += got;
                    crc = crc32(crc, out.data(), static_cast<uInt>(got));
                    if (rc == Z_STREAM_END) ended = true;
                    else if (rc != Z_OK) ok = false;
                }
            }
            lock.lock();
            inFlight_ -= piece.size();
            changed_.notify_all();
        }
        inflateEnd(&z);
        // An empty stored file has no stream at all.
        const bool empty = produced == 0 && z.total_in == 0;
        if (!(ok && (ended || empty) && produced == job.size && crc == job.crc)) job.damaged = true;
        if (job.damaged) anyDamaged_ = true;
        job.done = true;
        changed_.notify_all();
    }

    const std::size_t budget_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::unique_ptr<Job>> jobs_;
    std::deque<Job*> waiting_;
    std::size_t inFlight_ = 0;
    bool anyDamaged_ = false;
    bool stop_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace

void VerifyStoredFiles(package::PackageReader& reader, platform::FileSystem& files,
                       const package::FileTable& table, std::size_t firstStored,
                       const std::function<std::string(std::size_t)>& damaged, unsigned threads) {
    const std::vector<StoredPlace> places = StoredPlaces(table, firstStored);
    if (places.empty()) return;
    if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
    const std::int32_t span = reader.SpanSize();
    VolumeSizes sizes(files, reader);
    const auto fail = [&](std::size_t index) -> void {
        throw EHarbex(damaged(index), ErrorKind::Decompression);
    };

    Verifier verifier(threads);
    for (const StoredPlace& place : places) {
        if (verifier.AnyDamaged()) break;
        if (!sizes.Present(package::LocatePosition(place.position, span).volume)) continue;
        std::int32_t length = 0;
        try {
            reader.SeekPackage(place.position);
            length = reader.ReadInt32();
        } catch (const EHarbex& e) {
            if (e.Kind() == ErrorKind::MissingVolume) throw;
            fail(place.index);
        }
        if (length < 0) fail(place.index);
        // A file that goes on in a volume not present is checked as it is
        // installed.
        bool present = true;
        const std::int64_t end = place.position + kLengthField + length;
        for (int v = package::LocatePosition(place.position, span).volume; span > 0 && v <= VolumeOfEnd(end, span); ++v)
            present = present && sizes.Present(v);
        if (!present) continue;

        Job& job = verifier.Start(place, table.Size[place.index], table.Crc32[place.index]);
        package::TSetupDataFileStream source(reader, length);
        bool readFailed = false;
        while (source.Remaining() > 0 && verifier.WaitForRoom()) {
            std::vector<unsigned char> piece(std::min<std::size_t>(kPiece, static_cast<std::size_t>(source.Remaining())));
            try {
                source.Read(piece.data(), piece.size());
            } catch (const EHarbex& e) {
                if (e.Kind() == ErrorKind::MissingVolume) {
                    verifier.Finish(job, true);
                    throw;
                }
                readFailed = true;
                break;
            }
            verifier.Hand(job, std::move(piece));
        }
        verifier.Finish(job, readFailed);
    }
    if (const Job* job = verifier.FirstDamaged()) fail(job->place.index);
}

}  // namespace harbex::engine
