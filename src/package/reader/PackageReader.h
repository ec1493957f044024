// The session's one access to the setup package: raw values and blocks read
// one after the other, positions across volume files, and the prompt for a
// volume that is not there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "package/Format.h"

namespace harbex::platform {
class FileSystem;
class InputFile;
}  // namespace harbex::platform

namespace harbex::package {

// Asked when a volume file is missing. Returns true once the user says it is
// in place (the reader looks again), false when the user gives up.
class VolumePrompt {
public:
    virtual ~VolumePrompt() = default;
    virtual bool AskForVolume(const std::string& message) = 0;
};

class PackageReader {
public:
    // prompt may be null: a missing volume then fails at once.
    PackageReader(platform::FileSystem& files, std::string packagePath, VolumePrompt* prompt = nullptr);
    ~PackageReader();
    PackageReader(const PackageReader&) = delete;
    PackageReader& operator=(const PackageReader&) = delete;

    // Opens volume 1, follows the header pointer and reads SpanSize; the
    // next read is the text table.
    void OpenPackage();
    void ClosePackage();
    bool IsOpen() const { return opened_; }

    // Exactly count bytes from the open volume; never changes volume.
    // Throws EHarbex(InOut, "Read beyond end of file") when fewer remain.
    void ReadRaw(void* buffer, std::size_t count);
    std::uint8_t ReadByte();
    std::uint16_t ReadU16();
    std::int32_t ReadInt32();

    // One compressed block: int32 length, then that many bytes inflated;
    // a length of 0 or less is the empty block. hint: the inflated size
    // expected, as DecompressBuffer takes it (0 = unknown); limit: the most
    // the block can legitimately hold (more is a damaged package).
    std::string ReadBlock(std::size_t hint = 0, std::size_t limit = format::kMaxBlock);

    // Moves to a package position, opening (and if need be asking for) the
    // volume it lies in.
    void SeekPackage(std::int64_t position);

    // The format of the missing-volume prompt (text 50, "%d" = the volume
    // number). Until it is set a built-in English text is used.
    void SetMissingVolumeText(std::string text) { missingVolumeText_ = std::move(text); }
    void SetVolumePrompt(VolumePrompt* prompt) { prompt_ = prompt; }

    const std::string& PackagePath() const { return packagePath_; }
    std::int32_t SpanSize() const { return spanSize_; }
    std::int32_t DataOffset() const { return dataOffset_; }
    int CurrentVolume() const { return currentVolume_; }
    // The package position of the next byte to be read.
    std::int64_t Position() const;

    // For TSetupDataFileStream: up to count bytes of the open volume, no
    // further than its end (SpanSize); 0 at the end of the volume.
    std::size_t ReadInVolume(void* buffer, std::size_t count);

private:
    void OpenVolume(int volume);
    std::string VolumeMessage(int volume) const;
    // Up to count bytes from the open file through the read-ahead buffer;
    // fewer only at the end of the file. Moves volumeOffset_ on.
    std::size_t ReadThrough(void* buffer, std::size_t count);
    void DropBuffer() { bufferPos_ = bufferEnd_ = 0; }

    platform::FileSystem& files_;
    std::string packagePath_;
    VolumePrompt* prompt_;
    std::string missingVolumeText_;
    std::unique_ptr<platform::InputFile> file_;
    std::int32_t spanSize_ = 0;
    std::int32_t dataOffset_ = 0;
    bool opened_ = false;
    int currentVolume_ = 0;
    std::int64_t volumeOffset_ = 0;  // next byte's offset in the open volume
    // Read ahead of volumeOffset_: bytes [bufferPos_, bufferEnd_) of buffer_
    // are the file's next ones, so the file itself stands at volumeOffset_ +
    // (bufferEnd_ - bufferPos_). Small reads and seeks to where the data
    // goes on anyway cost no call to the system.
    std::unique_ptr<unsigned char[]> buffer_;
    std::size_t bufferPos_ = 0;
    std::size_t bufferEnd_ = 0;
};

}  // namespace harbex::package
