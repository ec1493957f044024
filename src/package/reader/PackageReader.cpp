#include "package/reader/PackageReader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "common/Errors.h"
#include "package/reader/Decompress.h"
#include "package/Format.h"
#include "package/PackageMessages.h"
#include "common/FormatText.h"
#include "package/Volumes.h"
#include "platform/Platform.h"

namespace harbex::package {
namespace {

// As large as the decompression stream's refill, so that a stored file
// that is smaller comes out of one read of the package with its neighbours.
constexpr std::size_t kReadAhead = 65536;

[[noreturn]] void ReadBeyondEnd() { throw EHarbex(harbex::messages::kReadBeyondEnd, ErrorKind::InOut); }

std::string WithPath(const char* format, const std::string& path) {
    std::string text = format;
    auto at = text.find("%s");
    return text.replace(at, 2, path);
}

}  // namespace

PackageReader::PackageReader(platform::FileSystem& files, std::string packagePath, VolumePrompt* prompt)
    : files_(files),
      packagePath_(std::move(packagePath)),
      prompt_(prompt),
      missingVolumeText_(messages::kDefaultMissingVolume) {}

PackageReader::~PackageReader() = default;

void PackageReader::OpenPackage() {
    ClosePackage();
    file_ = files_.OpenRead(packagePath_);
    DropBuffer();
    opened_ = true;
    currentVolume_ = 1;
    volumeOffset_ = 0;
    spanSize_ = 0;  // the header is read as one file
    file_->Seek(format::kDataOffsetPosition);
    volumeOffset_ = format::kDataOffsetPosition;
    dataOffset_ = ReadInt32();
    if (dataOffset_ < 0) throw EHarbex(messages::kBadPosition, ErrorKind::InOut);
    DropBuffer();
    file_->Seek(static_cast<std::uint64_t>(dataOffset_));
    volumeOffset_ = dataOffset_;
    spanSize_ = ReadInt32();
    // With volumes, the setup data must start inside volume 1.
    if (spanSize_ > 0 && dataOffset_ + static_cast<std::int64_t>(format::kBlockLengthSize) > spanSize_)
        throw EHarbex(messages::kBadPosition, ErrorKind::InOut);
}

void PackageReader::ClosePackage() {
    file_.reset();
    DropBuffer();
    opened_ = false;
    currentVolume_ = 0;
}

void PackageReader::ReadRaw(void* buffer, std::size_t count) {
    if (!file_) throw EHarbex(messages::kNotOpen, ErrorKind::InOut);
    if (count == 0) return;
    // A volume ends at SpanSize even if its file were longer.
    if (spanSize_ > 0 && volumeOffset_ + static_cast<std::int64_t>(count) > spanSize_) ReadBeyondEnd();
    if (ReadThrough(buffer, count) != count) ReadBeyondEnd();
}

std::size_t PackageReader::ReadThrough(void* buffer, std::size_t count) {
    auto* out = static_cast<unsigned char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        if (bufferPos_ < bufferEnd_) {
            std::size_t piece = std::min(count - done, bufferEnd_ - bufferPos_);
            std::memcpy(out + done, buffer_.get() + bufferPos_, piece);
            bufferPos_ += piece;
            done += piece;
            continue;
        }
        // The buffer is used up, so the file stands at volumeOffset_ + done.
        if (count - done >= kReadAhead) {
            // A large read goes straight to its destination.
            std::size_t got = file_->Read(out + done, count - done);
            done += got;
            break;
        }
        if (!buffer_) buffer_ = std::make_unique<unsigned char[]>(kReadAhead);
        bufferPos_ = 0;
        bufferEnd_ = file_->Read(buffer_.get(), kReadAhead);
        if (bufferEnd_ == 0) break;
    }
    volumeOffset_ += static_cast<std::int64_t>(done);
    return done;
}

std::uint8_t PackageReader::ReadByte() {
    std::uint8_t b = 0;
    ReadRaw(&b, 1);
    return b;
}

std::uint16_t PackageReader::ReadU16() {
    std::uint8_t b[2];
    ReadRaw(b, 2);
    return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}

std::int32_t PackageReader::ReadInt32() {
    std::uint8_t b[4];
    ReadRaw(b, 4);
    return static_cast<std::int32_t>(std::uint32_t(b[0]) | (std::uint32_t(b[1]) << 8) | (std::uint32_t(b[2]) << 16) |
                                     (std::uint32_t(b[3]) << 24));
}

std::string PackageReader::ReadBlock(std::size_t hint, std::size_t limit) {
    std::int32_t length = ReadInt32();
    if (length <= 0) return {};
    // A length beyond what the open volume still holds cannot be read; say
    // so before allocating for it.
    if (file_->Size() < static_cast<std::uint64_t>(volumeOffset_) + static_cast<std::uint64_t>(length)) ReadBeyondEnd();
    std::vector<unsigned char> data(static_cast<std::size_t>(length));
    ReadRaw(data.data(), data.size());
    return DecompressBuffer(data.data(), data.size(), hint, nullptr, limit);
}

std::int64_t PackageReader::Position() const {
    if (spanSize_ <= 0) return volumeOffset_;
    return static_cast<std::int64_t>(currentVolume_ - 1) * spanSize_ + volumeOffset_;
}

void PackageReader::SeekPackage(std::int64_t position) {
    if (!opened_) throw EHarbex(messages::kNotOpen, ErrorKind::InOut);
    if (position < 0 || position > INT32_MAX) throw EHarbex(messages::kBadPosition, ErrorKind::InOut);
    VolumePlace place = LocatePosition(position, spanSize_);
    // After a volume that could not be opened no file is open; the next
    // seek asks for its volume afresh.
    if (spanSize_ > 0 && (place.volume != currentVolume_ || !file_)) OpenVolume(place.volume);
    if (!file_) throw EHarbex(messages::kNotOpen, ErrorKind::InOut);
    // The stored files follow one another, so the place is mostly the next
    // byte, or at least one already read ahead.
    const std::int64_t bufferStart = volumeOffset_ - static_cast<std::int64_t>(bufferPos_);
    const std::int64_t bufferStop = volumeOffset_ + static_cast<std::int64_t>(bufferEnd_ - bufferPos_);
    if (bufferEnd_ > 0 && place.offset >= bufferStart && place.offset <= bufferStop) {
        bufferPos_ = static_cast<std::size_t>(place.offset - bufferStart);
    } else {
        DropBuffer();
        file_->Seek(static_cast<std::uint64_t>(place.offset));
    }
    volumeOffset_ = place.offset;
}

std::size_t PackageReader::ReadInVolume(void* buffer, std::size_t count) {
    if (!file_) throw EHarbex(messages::kNotOpen, ErrorKind::InOut);
    if (spanSize_ > 0) {
        std::int64_t left = spanSize_ - volumeOffset_;
        if (left <= 0) return 0;
        if (static_cast<std::int64_t>(count) > left) count = static_cast<std::size_t>(left);
    }
    std::size_t got = ReadThrough(buffer, count);
    // Inside a volume a short read is damage (a volume that is shorter than
    // SpanSize, or a single file cut short), never the end of the data.
    if (got != count) ReadBeyondEnd();
    return got;
}

std::string PackageReader::VolumeMessage(int volume) const { return FormatTextWith(missingVolumeText_, volume); }

void PackageReader::OpenVolume(int volume) {
    file_.reset();
    DropBuffer();
    std::string name = VolumePath(packagePath_, volume);
    while (!files_.FileExists(name)) {
        if (!prompt_) throw EHarbex(WithPath(messages::kVolumeMissing, name), ErrorKind::MissingVolume);
        if (!prompt_->AskForVolume(VolumeMessage(volume)))
            throw EHarbex(WithPath(messages::kVolumeCancelled, name), ErrorKind::MissingVolume);
    }
    file_ = files_.OpenRead(name);
    currentVolume_ = volume;
    volumeOffset_ = 0;
}

}  // namespace harbex::package
