/*
 * Reads and inflates stored files on a thread of its own, ahead of the writer, in the order of a
 * plan of package positions. Run queues an Item for a planned file and Produce fills it with
 * pieces; Take hands the Item to the writer as a File, which gives the length and then the pieces.
 * mutex_ guards the queue, the Items, the spare buffers and heldBytes_, and changed_ wakes both
 * sides. When Take returns null the thread has been joined, so the caller can use the reader
 * itself.
 */
#include "package/StoredFilePrefetch.h"

#include <algorithm>

#include "package/DecompressionStream.h"
#include "package/ExtractStoredFile.h"
#include "package/PackageReader.h"
#include "package/SetupDataFileStream.h"

namespace harbex::package {

// Shared by the queue or a File and by the thread, which may still be inflating it when the writer
// lets go; the shared_ptr keeps it alive until both are through. Its changing fields are touched
// under mutex_.
struct StoredFilePrefetch::Item {
    std::size_t planIndex = 0;
    bool headerDone = false;
    std::int32_t length = 0;
    std::exception_ptr headerError;
    std::deque<std::vector<char>> pieces;
    std::exception_ptr error;  // raised after the pieces
    bool done = false;         // no further piece comes
    bool abandoned = false;    // the writer wants nothing more of it
};

namespace {

constexpr std::size_t kSparePieces = 16;

}  // namespace

StoredFilePrefetch::StoredFilePrefetch(PackageReader& reader, std::vector<std::int64_t> plan, Limits limits)
    : reader_(reader), plan_(std::move(plan)), limits_(limits) {
    thread_ = std::thread(&StoredFilePrefetch::Run, this);
}

StoredFilePrefetch::~StoredFilePrefetch() { Stop(); }

void StoredFilePrefetch::Stop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
}

// The caller holds mutex_. Pieces were trimmed to their filled length before they were counted, so
// subtracting their sizes undoes exactly what Produce added.
void StoredFilePrefetch::Release(Item& item) {
    for (auto& piece : item.pieces) {
        heldBytes_ -= piece.size();
        if (spare_.size() < kSparePieces) spare_.push_back(std::move(piece));
    }
    item.pieces.clear();
}

// For a new item (current null): room for one more file and for bytes. For
// the item being inflated: room for bytes. False when the thread is to stop,
// or to leave the current item.
bool StoredFilePrefetch::WaitForRoom(std::unique_lock<std::mutex>& lock, const Item* current) {
    // The bytes are tested before a piece is inflated, so heldBytes_ can pass its limit by up to
    // one piece.
    changed_.wait(lock, [&] {
        return stopping_ || (current && current->abandoned) ||
               (heldBytes_ < limits_.heldBytes && (current || items_.size() < limits_.filesAhead));
    });
    return !stopping_ && !(current && current->abandoned);
}

void StoredFilePrefetch::Run() {
    for (std::size_t k = 0;; ++k) {
        std::shared_ptr<Item> item;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            if (!WaitForRoom(lock, nullptr)) break;
            // Jumps over files the writer has already passed: if Take asked for plan entry 7 while
            // entry 3 was being inflated, the next one is 7, not 4.
            k = std::max(k, skipTo_);
            if (k >= plan_.size()) break;
            try {
                item = std::make_shared<Item>();
                item->planIndex = k;
                items_.push_back(item);
            } catch (...) {
                break;  // the writer reads the rest itself
            }
        }
        Produce(*item);
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        finished_ = true;
    }
    changed_.notify_all();
}

// What DecompressStoredFile reads, in the same steps.
void StoredFilePrefetch::Produce(Item& item) {
    std::int32_t length = 0;
    try {
        reader_.SeekPackage(plan_[item.planIndex]);
        length = reader_.ReadInt32();
    } catch (...) {
        std::lock_guard<std::mutex> lock(mutex_);
        // Length raises this error and Read does not: Read would find no pieces and done set, and
        // return 0 as for an empty file. So Length has to be called first.
        item.headerError = std::current_exception();
        item.headerDone = item.done = true;
        changed_.notify_all();
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        item.length = length;
        item.headerDone = true;
        item.done = length <= 0;
    }
    changed_.notify_all();
    if (length <= 0) return;

    std::exception_ptr error;
    try {
        TSetupDataFileStream source(reader_, length);
        TDecompressionStream inflater(source, &refill_);
        for (;;) {
            std::vector<char> piece;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                if (!WaitForRoom(lock, &item)) return;
                if (!spare_.empty()) {
                    piece = std::move(spare_.back());
                    spare_.pop_back();
                }
            }
            // A spare buffer still has the size of its last filling and has to be brought back to
            // a full piece.
            piece.resize(kExtractPiece);
            const std::size_t got = inflater.Read(piece.data(), piece.size());
            std::lock_guard<std::mutex> lock(mutex_);
            if (got == 0) {
                item.done = true;
                changed_.notify_all();
                return;
            }
            // The writer may have let go while this piece was inflated without the lock. The piece
            // was not counted yet, so it is just recycled, and the next WaitForRoom ends the loop.
            if (item.abandoned) {
                if (spare_.size() < kSparePieces) spare_.push_back(std::move(piece));
                continue;
            }
            piece.resize(got);
            heldBytes_ += got;
            item.pieces.push_back(std::move(piece));
            changed_.notify_all();
        }
    } catch (...) {
        error = std::current_exception();
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Read hands out the pieces made before the failure first and raises the error after them.
        item.error = error;
        item.done = true;
    }
    changed_.notify_all();
}

// Searches forward from cursor_, so positions must be asked for in plan order, though entries may
// be skipped. With a plan of 100, 200, 300, a first Take(300) drops the first two. A position not
// found from there on, such as 200 afterwards, stops the thread, and later calls return null.
std::unique_ptr<StoredFilePrefetch::File> StoredFilePrefetch::Take(std::int64_t position) {
    if (!thread_.joinable()) return nullptr;
    std::size_t j = cursor_;
    while (j < plan_.size() && plan_[j] != position) ++j;
    if (j == plan_.size()) {
        Stop();
        return nullptr;
    }
    cursor_ = j + 1;
    std::unique_lock<std::mutex> lock(mutex_);
    skipTo_ = std::max(skipTo_, j);
    for (;;) {
        // The files the run passed over: dropped, and left by the thread.
        while (!items_.empty() && items_.front()->planIndex < j) {
            items_.front()->abandoned = true;
            Release(*items_.front());
            items_.pop_front();
        }
        if (!items_.empty() && items_.front()->planIndex == j) {
            std::shared_ptr<Item> item = std::move(items_.front());
            items_.pop_front();
            changed_.notify_all();
            return std::make_unique<File>(*this, std::move(item));
        }
        if (finished_ || !items_.empty()) break;  // the thread gave up before this file
        changed_.notify_all();
        changed_.wait(lock);
    }
    lock.unlock();
    Stop();
    return nullptr;
}

// Dropping a File half read gives its bytes back and makes the thread leave that file, so the
// writer need not read to the end.
StoredFilePrefetch::File::~File() {
    {
        std::lock_guard<std::mutex> lock(owner_.mutex_);
        item_->abandoned = true;
        owner_.Release(*item_);
    }
    owner_.changed_.notify_all();
}

std::int32_t StoredFilePrefetch::File::Length() {
    std::unique_lock<std::mutex> lock(owner_.mutex_);
    owner_.changed_.wait(lock, [&] { return item_->headerDone; });
    if (item_->headerError) std::rethrow_exception(item_->headerError);
    return item_->length;
}

std::size_t StoredFilePrefetch::File::Read(std::vector<char>& piece) {
    std::unique_lock<std::mutex> lock(owner_.mutex_);
    owner_.changed_.wait(lock, [&] { return !item_->pieces.empty() || item_->done; });
    if (item_->pieces.empty()) {
        if (item_->error) std::rethrow_exception(item_->error);
        return 0;
    }
    // The caller's previous buffer goes back to the spares, so passing the same vector to each
    // call saves allocations. Its old content is lost.
    std::vector<char> used = std::move(piece);
    piece = std::move(item_->pieces.front());
    item_->pieces.pop_front();
    owner_.heldBytes_ -= piece.size();
    if (used.capacity() > 0 && owner_.spare_.size() < kSparePieces) owner_.spare_.push_back(std::move(used));
    lock.unlock();
    owner_.changed_.notify_all();
    return piece.size();
}

}  // namespace harbex::package
