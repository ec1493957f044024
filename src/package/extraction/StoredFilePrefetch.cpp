#include "package/extraction/StoredFilePrefetch.h"

#include <algorithm>

#include "package/Format.h"
#include "package/reader/StoredFileReader.h"

namespace harbex::package {

struct StoredFilePrefetch::Item {
    std::size_t planIndex = 0;
    bool headerDone = false;
    std::int32_t length = 0;
    std::exception_ptr headerError;
    std::vector<std::vector<char>> pieces;  // pieces[next...] are still to be read
    std::size_t next = 0;
    std::size_t bytes = 0;     // in those pieces
    std::exception_ptr error;  // raised after the pieces
    bool done = false;         // no further piece comes
    bool abandoned = false;    // the writer wants nothing more of it
    bool threadDone = false;   // the two sides' hold on it
    bool writerDone = false;

    std::size_t Held() const { return pieces.size() - next; }
};

namespace {

constexpr std::size_t kBatchBytes = 8 * format::kExtractChunk;

}  // namespace

StoredFilePrefetch::StoredFilePrefetch(PackageReader& reader, std::vector<std::int64_t> plan, Limits limits)
    : reader_(reader),
      plan_(std::move(plan)),
      limits_(limits),
      batchBytes_(std::max<std::size_t>(1, std::min(kBatchBytes, limits.heldBytes / 2))) {
    limits_.filesAhead = std::max<std::size_t>(1, limits_.filesAhead);
    items_.slots.resize(limits_.filesAhead);
    thread_ = std::thread(&StoredFilePrefetch::Run, this);
}

StoredFilePrefetch::~StoredFilePrefetch() { Stop(); }

void StoredFilePrefetch::Stop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        roomChanged_.notify_all();
    }
    if (thread_.joinable()) thread_.join();
}

void StoredFilePrefetch::Release(Item& item) {
    for (std::size_t i = item.next; i < item.pieces.size(); ++i) spare_.push_back(std::move(item.pieces[i]));
    heldBytes_ -= item.Held() * format::kExtractChunk;
    item.bytes = 0;
    item.pieces.clear();
    item.next = 0;
}

StoredFilePrefetch::Item* StoredFilePrefetch::NewItem(std::size_t planIndex) {
    if (freeItems_.empty()) {
        allItems_.push_back(std::make_unique<Item>());
        freeItems_.push_back(allItems_.back().get());
    }
    Item* item = freeItems_.back();
    freeItems_.pop_back();
    item->planIndex = planIndex;
    item->headerDone = item->done = item->abandoned = item->threadDone = item->writerDone = false;
    item->length = 0;
    item->headerError = item->error = nullptr;
    return item;
}

// The writer lets go of an item: its pieces go back at once, the item
// itself once the thread has left it too.
void StoredFilePrefetch::Drop(Item& item) {
    item.abandoned = true;
    Release(item);
    Recycle(item, false);
}

// An item goes back to the pool once neither side holds it.
void StoredFilePrefetch::Recycle(Item& item, bool byThread) {
    (byThread ? item.threadDone : item.writerDone) = true;
    if (!item.threadDone || !item.writerDone) return;
    Release(item);
    freeItems_.push_back(&item);
}

// Once waiting, the thread goes on when half the room is free again.
bool StoredFilePrefetch::ThreadMayGo() const {
    if (stopping_ || (producing_ && producing_->abandoned)) return true;
    return heldBytes_ <= limits_.heldBytes / 2 && (producing_ || items_.size() <= limits_.filesAhead / 2);
}

void StoredFilePrefetch::WakeThread() {
    if (threadWaiting_ && ThreadMayGo()) roomChanged_.notify_one();
}

void StoredFilePrefetch::WakeWriter(bool always) {
    if (!writerWaiting_) return;
    if (always || !producing_ || producing_->bytes >= batchBytes_) dataChanged_.notify_one();
}

// forNewFile: room for one more file as well as for bytes. False when the
// thread is to stop, or to leave the file it inflates.
bool StoredFilePrefetch::WaitForRoom(std::unique_lock<std::mutex>& lock, bool forNewFile) {
    const auto leave = [&] { return stopping_ || (producing_ && producing_->abandoned); };
    const bool room = heldBytes_ < limits_.heldBytes && (!forNewFile || items_.size() < limits_.filesAhead);
    if (!leave() && !room) {
        threadWaiting_ = true;
        WakeWriter(true);  // a writer waiting for a full batch takes what there is
        roomChanged_.wait(lock, [&] { return ThreadMayGo(); });
        threadWaiting_ = false;
    }
    return !leave();
}

void StoredFilePrefetch::Run() {
    for (std::size_t k = 0;; ++k) {
        Item* item = nullptr;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            if (!WaitForRoom(lock, true)) break;
            k = std::max(k, skipTo_);
            if (k >= plan_.size()) break;
            try {
                item = NewItem(k);
            } catch (...) {
                break;  // the writer reads the rest itself
            }
            items_.push_back(item);
            producing_ = item;
        }
        Produce(*item);
        std::lock_guard<std::mutex> lock(mutex_);
        producing_ = nullptr;
        Recycle(*item, true);
    }
    std::lock_guard<std::mutex> lock(mutex_);
    finished_ = true;
    producing_ = nullptr;
    WakeWriter(true);
}

// What DecompressStoredFile reads, in the same steps and pieces.
void StoredFilePrefetch::Produce(Item& item) {
    StoredFileReader file(reader_, &refill_);
    std::int32_t length = 0;
    std::exception_ptr headerError;
    try {
        length = file.Open(plan_[item.planIndex]);
    } catch (...) {
        headerError = std::current_exception();
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        item.headerError = headerError;
        item.length = length;
        item.headerDone = true;
        item.done = headerError || length == 0;
        WakeWriter(true);
    }
    if (item.done) return;

    std::exception_ptr error;
    try {
        for (;;) {
            std::vector<char> piece;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                if (!WaitForRoom(lock, false)) return;
                if (!spare_.empty()) {
                    piece = std::move(spare_.back());
                    spare_.pop_back();
                }
            }
            piece.resize(format::kExtractChunk);
            const std::size_t got = file.Read(piece.data(), piece.size());
            std::lock_guard<std::mutex> lock(mutex_);
            if (got == 0) {
                item.done = true;
                WakeWriter(true);
                return;
            }
            if (item.abandoned) {
                spare_.push_back(std::move(piece));
                continue;
            }
            piece.resize(got);
            heldBytes_ += format::kExtractChunk;
            item.bytes += got;
            item.pieces.push_back(std::move(piece));  // within the budget's count: no new block once warm
            WakeWriter(false);
        }
    } catch (...) {
        error = std::current_exception();
    }
    std::lock_guard<std::mutex> lock(mutex_);
    item.error = error;
    item.done = true;
    WakeWriter(true);
}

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
            Item& passed = *items_.front();
            items_.pop_front();
            Drop(passed);
        }
        WakeThread();
        if (!items_.empty() && items_.front()->planIndex == j && items_.front()->headerDone) {
            Item& item = *items_.front();
            items_.pop_front();
            WakeThread();
            return std::make_unique<File>(*this, item);
        }
        if (finished_ || (!items_.empty() && items_.front()->planIndex > j)) break;  // the thread gave up before it
        writerWaiting_ = true;
        dataChanged_.wait(lock);
        writerWaiting_ = false;
    }
    lock.unlock();
    Stop();
    return nullptr;
}

StoredFilePrefetch::File::~File() {
    std::lock_guard<std::mutex> lock(owner_.mutex_);
    owner_.Drop(*item_);
    owner_.WakeThread();
}

std::int32_t StoredFilePrefetch::File::Length() {
    // Take hands a file over once its length is known.
    if (item_->headerError) std::rethrow_exception(item_->headerError);
    return item_->length;
}

std::size_t StoredFilePrefetch::File::Read(std::vector<char>& piece) {
    std::unique_lock<std::mutex> lock(owner_.mutex_);
    if (item_->Held() == 0 && !item_->done) {
        // A batch, or what there is once the thread is out of room or done.
        owner_.writerWaiting_ = true;
        owner_.dataChanged_.wait(lock, [&] {
            return item_->done || (item_->Held() > 0 && (item_->bytes >= owner_.batchBytes_ || owner_.threadWaiting_));
        });
        owner_.writerWaiting_ = false;
    }
    if (item_->Held() == 0) {
        if (item_->error) std::rethrow_exception(item_->error);
        return 0;
    }
    std::vector<char> used = std::move(piece);
    piece = std::move(item_->pieces[item_->next++]);
    // What was read is dropped from the front now and then: the list stays
    // as short as the budget, however long the file.
    if (item_->next == item_->pieces.size() || item_->next >= 64) {
        item_->pieces.erase(item_->pieces.begin(), item_->pieces.begin() + static_cast<std::ptrdiff_t>(item_->next));
        item_->next = 0;
    }
    item_->bytes -= piece.size();
    owner_.heldBytes_ -= format::kExtractChunk;
    if (used.capacity() > 0) owner_.spare_.push_back(std::move(used));
    owner_.WakeThread();
    return piece.size();
}

}  // namespace harbex::package
