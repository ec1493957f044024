#include "platform/fake/FakeOpenFiles.h"

#include "common/Errors.h"

#include <algorithm>
#include <cstring>

namespace harbex::platform::fake {
namespace {

// Reads a snapshot taken at open time: a reader is not disturbed by later
// writes, like a file read while no one else may write to it.
class FakeInputFile : public InputFile {
public:
    FakeInputFile(std::string content, std::optional<std::uint64_t> failAt)
        : content_(std::move(content)), failAt_(failAt) {}

    std::size_t Read(void* buffer, std::size_t count) override {
        // Tests the range asked for, not the bytes available. With failAt 100, a read of 40 at
        // position 60 passes and one of 41 throws, even if the content ends earlier. The position
        // does not move on a throw.
        if (failAt_ && count > 0 && position_ + count > *failAt_) throw EHarbex(kDeviceError, ErrorKind::InOut);
        if (position_ >= content_.size()) return 0;
        // The end-of-content test above keeps this subtraction from wrapping, since Seek accepts
        // any position.
        const std::size_t n = std::min<std::uint64_t>(count, content_.size() - position_);
        std::memcpy(buffer, content_.data() + position_, n);
        position_ += n;
        return n;
    }
    void Seek(std::uint64_t position) override { position_ = position; }
    std::uint64_t Size() override { return content_.size(); }

private:
    std::string content_;
    std::optional<std::uint64_t> failAt_;
    std::uint64_t position_ = 0;
};

class FakeOutputFile : public OutputFile {
public:
    FakeOutputFile(std::shared_ptr<FileStore> store, std::shared_ptr<FileNode> node)
        : store_(std::move(store)), node_(std::move(node)) {
        ++node_->writers;
    }
    ~FakeOutputFile() override { Release(); }

    void Write(const void* data, std::size_t count) override {
        if (!open_) throw EHarbex("The handle is invalid.", ErrorKind::InOut);
        const char drive = node_->path[0];
        const Drive& d = store_->drives[drive];
        if (d.quota && store_->UsedBytes(drive) + count > *d.quota) throw EHarbex(kDiskFull, ErrorKind::InOut);
        if (store_->beforeChange) store_->beforeChange(node_->path);
        node_->content.append(static_cast<const char*>(data), count);
    }
    void Flush() override {
        if (!open_) throw EHarbex("The handle is invalid.", ErrorKind::InOut);
        node_->flushed = node_->content.size();
        ++node_->flushes;
    }
    bool SetLastWriteDos(std::uint32_t dosDateTime) override {
        if (!open_) return false;
        // Closing the file later keeps this date, as with the real handle.
        node_->lastWriteDos = dosDateTime;
        return true;
    }
    void Close() override { Release(); }

private:
    void Release() {
        if (!open_) return;
        --node_->writers;
        open_ = false;
        if (auto watcher = store_->onWriterClosed) watcher(node_->path);
    }

    std::shared_ptr<FileStore> store_;
    std::shared_ptr<FileNode> node_;
    bool open_ = true;
};

}  // namespace

std::unique_ptr<InputFile> MakeFakeInputFile(std::string content, std::optional<std::uint64_t> failAt) {
    return std::make_unique<FakeInputFile>(std::move(content), failAt);
}

std::unique_ptr<OutputFile> MakeFakeOutputFile(std::shared_ptr<FileStore> store, std::shared_ptr<FileNode> node) {
    return std::make_unique<FakeOutputFile>(std::move(store), std::move(node));
}

}  // namespace harbex::platform::fake
