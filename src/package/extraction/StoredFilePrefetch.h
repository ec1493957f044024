// The stored files of an installation run, inflated on a thread of their own
// ahead of the thread that writes them, so that inflating the next file
// overlaps creating, writing, dating and closing this one.
//
// The thread reads exactly what the writer would have read, in the same
// pieces, through a StoredFileReader: for each planned file it seeks to the
// file's position, reads the length and inflates the stream
// format::kExtractChunk bytes at a time. A read that fails is kept with the
// file, after the pieces that came before it, and is raised in the writer
// when it reaches that point, so a damaged stream fails
// at the same file and after the same bytes as without the thread. What is
// held ahead is bounded (Limits); a file of any size flows through.
//
// While the thread runs it owns the package reader; no one else may use the
// reader until the prefetch is destroyed or a Take returns null. It never
// changes volume (it is only for a package in one file) and never asks the
// user anything.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace harbex::package {

class PackageReader;

class StoredFilePrefetch {
public:
    struct Limits {
        // Memory held ahead of the writer, in pieces of
        // format::kExtractChunk bytes (a small file takes a whole piece).
        std::size_t heldBytes = 4u << 20;
        // Files started ahead of the writer. Measured under Wine 8 at
        // 65,533 small files, 32 or more let the process heap grow by
        // 0.1 to 0.2 KB a file, none of it the program's (see
        // docs/PERFORMANCE.md); sixteen did not, and keep most of the gain.
        std::size_t filesAhead = 16;
    };

    class File;

    // plan: the package positions of the stored files the run will ask for,
    // in its order; a position may come more than once.
    StoredFilePrefetch(PackageReader& reader, std::vector<std::int64_t> plan, Limits limits);
    explicit StoredFilePrefetch(PackageReader& reader, std::vector<std::int64_t> plan)
        : StoredFilePrefetch(reader, std::move(plan), Limits{}) {}
    ~StoredFilePrefetch();
    StoredFilePrefetch(const StoredFilePrefetch&) = delete;
    StoredFilePrefetch& operator=(const StoredFilePrefetch&) = delete;

    // The next planned file at position; the planned files before it that
    // the run passed over are dropped. Null when the rest of the plan holds
    // no file at position: the thread is then stopped for good and the
    // reader is the caller's again.
    std::unique_ptr<File> Take(std::int64_t position);
    // True until a Take returned null.
    bool Serving() const { return thread_.joinable(); }

private:
    struct Item;
    void Run();
    void Produce(Item& item);
    // The waits of the two sides. Each side waits only when it must, and is
    // woken only when the other side can go on for a while: under Wine every
    // wait and every wake-up of a waiting thread is a round trip to the
    // wineserver, so the hand-off happens once per batch of pieces, not once
    // per piece.
    bool WaitForRoom(std::unique_lock<std::mutex>& lock, bool forNewFile);
    bool ThreadMayGo() const;
    void WakeThread();
    void WakeWriter(bool always);
    void Stop();
    void Release(Item& item);
    Item* NewItem(std::size_t planIndex);
    void Recycle(Item& item, bool byThread);
    void Drop(Item& item);

    PackageReader& reader_;
    const std::vector<std::int64_t> plan_;
    Limits limits_;
    const std::size_t batchBytes_;  // what the writer waits for once it waits
    std::size_t cursor_ = 0;        // the writer's next place in the plan

    std::mutex mutex_;
    std::condition_variable roomChanged_;  // the thread waits on it
    std::condition_variable dataChanged_;  // the writer waits on it
    bool threadWaiting_ = false;
    bool writerWaiting_ = false;
    // Started items not yet taken by the writer, oldest first. Items and
    // pieces are reused from file to file, not allocated for each.
    struct ItemRing {
        std::vector<Item*> slots;  // as many as files may be started ahead
        std::size_t head = 0, count = 0;
        bool empty() const { return count == 0; }
        std::size_t size() const { return count; }
        Item* front() const { return slots[head]; }
        void pop_front() { head = (head + 1) % slots.size(), --count; }
        void push_back(Item* item) { slots[(head + count++) % slots.size()] = item; }
    } items_;
    std::vector<std::unique_ptr<Item>> allItems_;
    std::vector<Item*> freeItems_;
    Item* producing_ = nullptr;  // the item the thread inflates
    std::size_t skipTo_ = 0;     // the thread starts no item before this
    std::size_t heldBytes_ = 0;  // format::kExtractChunk for each piece held
    bool stopping_ = false;
    bool finished_ = false;                 // the thread has left its loop
    std::vector<std::vector<char>> spare_;  // pieces handed back for reuse
    std::vector<unsigned char> refill_;     // the thread's own
    std::thread thread_;
};

class StoredFilePrefetch::File {
public:
    File(StoredFilePrefetch& owner, Item& item) : owner_(owner), item_(&item) {}
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // The stored length; throws what reading it threw.
    std::int32_t Length();
    // The next piece, swapped into piece: its size, 0 after the last. Throws
    // what the inflating threw at this point.
    std::size_t Read(std::vector<char>& piece);

private:
    StoredFilePrefetch& owner_;
    Item* item_;
};

}  // namespace harbex::package
