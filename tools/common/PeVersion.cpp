/*
 * Walks a PE image from the DOS header through the COFF and optional headers and the section table
 * into the resource tree, and takes the version from the fixed block at its end. Memory and file
 * input are both wrapped in Bytes, so ReadVersion holds the one parse for either. RvaToOffset
 * turns loaded addresses into file offsets, FindEntry steps down one directory, and
 * ParseVersionInfo checks and reads the last block. A read past the end gives nullopt, and a
 * missing or unfit field on the way ends the whole parse with nullopt.
 */
#include "tools/common/PeVersion.h"

#include <algorithm>
#include <fstream>
#include <vector>

namespace harbex::tools {
namespace {

// The numeric id of the version resource type, matched at the top level of the resource tree.
constexpr std::uint32_t kRtVersion = 16;
constexpr std::uint32_t kFixedInfoSignature = 0xFEEF04BD;

// The image's bytes, in memory or read from a file a page at a time: a
// program of hundreds of megabytes is looked at in its headers and its
// version resource only.
class Bytes {
public:
    // Keeps a view, not a copy: the caller's bytes must outlive this object.
    explicit Bytes(std::string_view data) : data_(data), size_(data.size()) {}
    // Borrows the stream and moves its read position. A size larger than the file ends in a short
    // read, which Byte turns into nullopt.
    Bytes(std::ifstream& file, std::uint64_t size) : file_(&file), size_(size) {}
    // Subtracts instead of adding, so that a huge offset or count cannot wrap around. With size_
    // 100, offset 98 and count 4, 4 <= 2 fails.
    bool Has(std::uint64_t offset, std::uint64_t count) const { return offset <= size_ && count <= size_ - offset; }
    // Little-endian: the bytes 4D 5A give 0x5A4D.
    std::optional<std::uint32_t> U16(std::uint64_t offset) const {
        if (!Has(offset, 2)) return std::nullopt;
        auto a = Byte(offset), b = Byte(offset + 1);
        if (!a || !b) return std::nullopt;
        return *a | (*b << 8);
    }
    std::optional<std::uint32_t> U32(std::uint64_t offset) const {
        auto low = U16(offset), high = Has(offset, 4) ? U16(offset + 2) : std::nullopt;
        if (!low || !high) return std::nullopt;
        return *low | (*high << 16);
    }

private:
    static constexpr std::uint64_t kPage = 4096;
    // Does no range check of its own: U16 calls Has first. For a file, offset 5000 loads the page
    // at 4096, and with size_ 5000 that last page is 904 bytes long.
    std::optional<std::uint32_t> Byte(std::uint64_t offset) const {
        if (!file_) return static_cast<unsigned char>(data_[offset]);
        const std::uint64_t page = offset / kPage * kPage;
        if (page != pageAt_) {
            // Forget the old page before the buffer is overwritten, or a failed read would leave
            // mixed bytes that pass for it.
            pageAt_ = kNoPage;
            // An earlier failed read leaves error bits that would make the seek fail as well.
            file_->clear();
            file_->seekg(static_cast<std::streamoff>(page));
            const std::uint64_t want = std::min(kPage, size_ - page);
            file_->read(page_, static_cast<std::streamsize>(want));
            if (static_cast<std::uint64_t>(file_->gcount()) != want) return std::nullopt;
            pageAt_ = page;
        }
        return static_cast<unsigned char>(page_[offset - page]);
    }
    static constexpr std::uint64_t kNoPage = ~std::uint64_t{0};
    std::string_view data_;
    std::ifstream* file_ = nullptr;
    std::uint64_t size_;
    // The const readers change this cache, so one Bytes must not be used by two threads at once.
    mutable char page_[kPage];
    mutable std::uint64_t pageAt_ = kNoPage;
};

struct Section {
    std::uint32_t virtualAddress, virtualSize, rawOffset, rawSize;
};

// The first section that covers rva wins. With virtualAddress 0x1000, rawOffset 0x400 and rawSize
// 0x200, rva 0x1010 gives 0x410; rva 0x1300 has no bytes in the file even if virtualSize covers
// it.
std::optional<std::uint64_t> RvaToOffset(const std::vector<Section>& sections, std::uint32_t rva) {
    for (const auto& s : sections) {
        const std::uint32_t extent = s.virtualSize > s.rawSize ? s.virtualSize : s.rawSize;
        if (rva >= s.virtualAddress && rva - s.virtualAddress < extent) {
            const std::uint32_t delta = rva - s.virtualAddress;
            if (delta >= s.rawSize) return std::nullopt;  // in the zero-filled tail
            return static_cast<std::uint64_t>(s.rawOffset) + delta;
        }
    }
    return std::nullopt;
}

// The first entry of a resource directory whose id matches (any id when
// wanted is empty): its offset field, relative to the resource section.
std::optional<std::uint32_t> FindEntry(const Bytes& b, std::uint64_t dir, std::optional<std::uint32_t> wanted) {
    // The two counts end a 16-byte header, and the 8-byte entries follow it, named ones before
    // numbered ones.
    auto named = b.U16(dir + 12), ids = b.U16(dir + 14);
    if (!named || !ids) return std::nullopt;
    const std::uint32_t count = *named + *ids;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint64_t entry = dir + 16 + 8ull * i;
        auto name = b.U32(entry), target = b.U32(entry + 4);
        if (!name || !target) return std::nullopt;
        // The high bit marks a name stored as a string, so such an entry cannot match a wanted
        // number.
        if (!wanted || (!(*name & 0x80000000u) && *name == *wanted)) return *target;
    }
    return std::nullopt;
}

std::optional<PeFileVersion> ParseVersionInfo(const Bytes& b, std::uint64_t at, std::uint32_t size) {
    if (!b.Has(at, size) || size < 6) return std::nullopt;
    // The length of the fixed block, which takes 52 bytes; a shorter value cannot hold it.
    auto valueLength = b.U16(at + 2);
    if (!valueLength || *valueLength < 52) return std::nullopt;
    // Skip the UTF-16 key "VS_VERSION_INFO" and its terminator, then align.
    std::uint64_t pos = at + 6;
    // The key's text is not compared: the loop stops at the first zero unit, and the signature
    // below decides.
    for (;;) {
        auto ch = b.U16(pos);
        if (!ch || pos + 2 > at + size) return std::nullopt;
        pos += 2;
        if (*ch == 0) break;
    }
    // Alignment counts from the start of the block, not of the file: 6 header bytes and 32 key
    // bytes make 38, rounded up to 40.
    pos = at + (((pos - at) + 3) & ~std::uint64_t{3});
    if (pos + 52 > at + size) return std::nullopt;
    auto signature = b.U32(pos), ms = b.U32(pos + 8), ls = b.U32(pos + 12);
    if (!signature || *signature != kFixedInfoSignature || !ms || !ls) return std::nullopt;
    return PeFileVersion{*ms, *ls};
}

}  // namespace

static std::optional<PeFileVersion> ReadVersion(const Bytes& b) {
    // An empty optional is unequal to any number, so a failed read is refused here too.
    if (!b.Has(0, 64) || b.U16(0) != 0x5A4Du) return std::nullopt;
    auto peOffset = b.U32(0x3C);
    if (!peOffset || !b.Has(*peOffset, 24) || b.U32(*peOffset) != 0x00004550u) return std::nullopt;
    const std::uint64_t coff = *peOffset + 4ull;
    auto sectionCount = b.U16(coff + 2), optionalSize = b.U16(coff + 16);
    const std::uint64_t optional = coff + 20;
    auto magic = b.U16(optional);
    if (!sectionCount || !optionalSize || !magic) return std::nullopt;
    std::uint64_t dirCountAt, dirsAt;
    // The 64-bit optional header is 16 bytes longer ahead of its directories, hence 108 for 92.
    if (*magic == 0x10B) {
        dirCountAt = optional + 92;
        dirsAt = optional + 96;
    } else if (*magic == 0x20B) {
        dirCountAt = optional + 108;
        dirsAt = optional + 112;
    } else return std::nullopt;
    auto dirCount = b.U32(dirCountAt);
    // The resource directory is the third 8-byte entry, so three must be declared and fit in the
    // optional header.
    if (!dirCount || *dirCount < 3 || dirsAt + 24 > optional + *optionalSize) return std::nullopt;
    auto resourceRva = b.U32(dirsAt + 16);
    if (!resourceRva || *resourceRva == 0) return std::nullopt;

    std::vector<Section> sections;
    const std::uint64_t table = optional + *optionalSize;
    for (std::uint32_t i = 0; i < *sectionCount; ++i) {
        const std::uint64_t s = table + 40ull * i;
        auto va = b.U32(s + 12), vs = b.U32(s + 8), rs = b.U32(s + 16), ro = b.U32(s + 20);
        if (!va || !vs || !rs || !ro) return std::nullopt;
        sections.push_back({*va, *vs, *ro, *rs});
    }
    auto root = RvaToOffset(sections, *resourceRva);
    if (!root) return std::nullopt;

    // Three levels: type, name, language; each must lead to the next directory.
    std::uint64_t dir = *root;
    const std::optional<std::uint32_t> wanted[3] = {kRtVersion, std::nullopt, std::nullopt};
    for (int level = 0; level < 3; ++level) {
        auto target = FindEntry(b, dir, wanted[level]);
        if (!target) return std::nullopt;
        const bool isDirectory = *target & 0x80000000u;
        // Offsets inside the tree count from its root, not from the current directory; the high
        // bit only tells a directory from a leaf.
        const std::uint64_t next = *root + (*target & 0x7FFFFFFFu);
        if (level < 2) {
            if (!isDirectory) return std::nullopt;
            dir = next;
        } else {
            if (isDirectory) return std::nullopt;
            // Unlike the tree's offsets, the leaf holds a loaded address, so it goes through the
            // section table again.
            auto dataRva = b.U32(next), dataSize = b.U32(next + 4);
            if (!dataRva || !dataSize) return std::nullopt;
            auto data = RvaToOffset(sections, *dataRva);
            if (!data) return std::nullopt;
            return ParseVersionInfo(b, *data, *dataSize);
        }
    }
    return std::nullopt;
}

std::optional<PeFileVersion> ReadPeFileVersion(std::string_view image) { return ReadVersion(Bytes(image)); }

std::optional<PeFileVersion> ReadPeFileVersion(const std::filesystem::path& path, std::uint64_t size) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    return ReadPeFileVersion(file, size);
}

std::optional<PeFileVersion> ReadPeFileVersion(std::ifstream& file, std::uint64_t size) {
    return ReadVersion(Bytes(file, size));
}

}  // namespace harbex::tools
