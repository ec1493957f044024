// Writes a whole setup package from a plain description of it: the builder's
// back end and the source of every test fixture. The same PackageSpec
// always gives the same bytes.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "package/Format.h"
#include "package/PackageData.h"

namespace harbex::platform {
class FileSystem;
}

namespace harbex::package {

class FileSource;
struct FileSpec;
// A file's size: its content's or its source's.
std::uint64_t StoredSize(const FileSpec& file);

// A stored file's bytes kept outside the spec (the builder's input files),
// read in pieces while the package is written so that no input is ever held
// whole.
class FileSource {
public:
    virtual ~FileSource() = default;
    // What the file table records; fixed when the source is made.
    virtual std::uint64_t Size() const = 0;
    // Hands every byte to piece, in order. Throws EHarbex when the bytes
    // cannot be read or are no longer Size() bytes.
    virtual void Read(const std::function<void(const char* data, std::size_t size)>& piece) const = 0;
};

// One file of the file table. Size and CRC-32 are computed from content, or
// from source when there is one (stored files only).
struct FileSpec {
    std::string name;  // stored files: the table's name; start-up files: informational
    std::string content;
    std::uint32_t dosDateTime = 0x21000000;  // 1 August 1996, 00:00
    std::uint32_t versionLs = kNoVersion;
    std::uint32_t versionMs = 0;
    std::shared_ptr<const FileSource> source = nullptr;
};

// A folder of a component's tree. For a root, storedName is ignored.
struct FolderSpec {
    std::string storedName;   // top level: a path that may start with a placeholder
    bool hasContent = false;  // false: the list ends with 255, content ignored
    std::string content;      // see EncodeFolderContent
    std::vector<FolderSpec> subfolders;

    FolderSpec& Add(FolderSpec child) {
        subfolders.push_back(std::move(child));
        return subfolders.back();
    }
    FolderSpec& AddFolder(std::string name) {
        FolderSpec child;
        child.storedName = std::move(name);
        return Add(std::move(child));
    }
    FolderSpec& SetContent(std::string bytes) {
        hasContent = true;
        content = std::move(bytes);
        return *this;
    }
};

struct ComponentSpec {
    std::uint8_t flags = format::kComponentSelected | format::kComponentSelectable;
    std::string name;
    std::vector<std::uint8_t> dependencies;
    std::string description;
    FolderSpec root;
};

struct FileTypeActionSpec {
    std::string verb;
    std::uint16_t programFileIndex = kNoFileIndex;
    std::string arguments;
};

struct FileTypeSpec {
    bool registerType = true;
    std::string description;
    std::string extension;
    std::uint16_t iconFileIndex = kNoFileIndex;
    std::uint8_t iconIndex = 0;
    std::vector<FileTypeActionSpec> actions;
};

// Deliberate faults, for tests of the reader's error paths.
struct PackageDamage {
    // Cut the package (all volumes counted as one) after this many bytes.
    std::optional<std::size_t> truncateAfter;
    // Replace the first block length of this section by negativeLength and
    // write no data for it.
    std::optional<format::Section> negativeBlockAt;
    std::int32_t negativeLength = -5;
    // Flip bits in the middle of this stored file's zlib stream (index into
    // PackageSpec::storedFiles). Applies to streams the writer holds in
    // memory: a test file of 1 MB or less.
    std::optional<std::size_t> corruptStoredFile;
    // Flip bits in the zlib stream of the first block of this section.
    std::optional<format::Section> corruptBlockAt;
};

struct StoredProgress {
    std::size_t done = 0, total = 0;         // stored files written, of all
    std::uint64_t bytesIn = 0, totalIn = 0;  // their bytes so far, of all
    std::uint64_t bytesOut = 0;              // compressed bytes written so far
};

struct PackageSpec {
    // Bytes before the setup data (a launcher stub). Bytes 144-147 are
    // always the header pointer; a shorter stub is padded with zeros.
    std::string stub;
    // Where the setup data begins; default: right after the stub and the
    // header pointer.
    std::optional<std::uint32_t> dataOffset;

    std::vector<std::string> texts;  // line n = text n
    std::string textLineBreak = "\r\n";
    std::array<std::string, format::kInfoFieldCountMax> info{};  // info[0] = field 1
    // Fewer = a record that ends early; the optional fields 18 and 19 are
    // written after the 17 when either is not empty.
    int infoFieldsWritten = format::kInfoFieldCount;
    std::uint8_t identityFlags = 0;
    std::string identityKeyPath;  // written when identityFlags != 0
    std::array<std::string, 2> reservedBlocks{};
    std::array<std::uint8_t, format::kSettingsSize> settings{};  // advanced, gradient, background window
    std::string backgroundRecord;                                // raw bytes; see EncodeBackgroundRecord
    std::vector<FileSpec> startupFiles;                          // contents in start-up order
    std::vector<ComponentSpec> components;
    std::vector<FileSpec> storedFiles;  // the last is the uninstaller
    std::string registryData;           // see RegistryDataWriter
    std::vector<FileTypeSpec> fileTypes;
    FinishOptions finish;  // runProgram* written when flags bit 2
    UninstallOptions uninstall;
    UpdateOptions update;  // refusalLines written when UpdateOnly

    std::int32_t spanSize = 0;  // > 0: volumes of this size
    int compressionLevel = 9;
    // Threads that compress stored files; 0: one per processor. The bytes
    // written are the same for every count.
    unsigned threads = 1;
    PackageDamage damage;

    // Called in file order as the stored files are written, for the
    // builder's progress display, and every few megabytes inside a large
    // file.
    std::function<void(const StoredProgress&)> onStoredFile;
};

// Where a package's bytes go as they are made: one run of bytes from offset
// 0, split into volumes by the receiver. Patch overwrites bytes already
// written (the file table's columns, a large stream's length).
class PackageSink {
public:
    virtual ~PackageSink() = default;
    virtual void Write(const char* data, std::size_t size) = 0;
    virtual void Patch(std::uint64_t offset, const std::string& bytes) = 0;
};

// The written package.
struct PackageImage {
    std::vector<std::string> volumes;  // volumes[0] is the package file
    std::uint32_t dataOffset = 0;
    std::vector<std::int32_t> storedOffsets;  // position of each stored file's data
    std::size_t TotalSize() const;
};

// Throws EHarbex with a message for the builder's user when the spec cannot
// be written: a name or text too long for its field, more than 255
// components, setup data that does not fit in volume 1, a package past 2 GB.
PackageImage WritePackage(const PackageSpec& spec);

// The same, streamed to sink; the image returned has no volumes. Memory
// stays in proportion to the setup data and the compression threads' work,
// not to the stored files. The damage options need the in-memory form.
PackageImage WritePackage(const PackageSpec& spec, PackageSink& sink);

// The 95 bytes of a background record.
std::string EncodeBackgroundRecord(const BackgroundRecord& record);

// One zlib block (length and data) as the package stores it; empty bytes
// give the empty block (length 0).
std::string EncodeBlock(const std::string& bytes, int level = 9);

// Writes volume n to VolumePath(packagePath, n).
void SaveVolumes(const PackageImage& image, platform::FileSystem& files, const std::string& packagePath);
// The same on the machine's own file system (builder, benchmarks).
void SaveVolumesNative(const PackageImage& image, const std::string& packagePath);

}  // namespace harbex::package
