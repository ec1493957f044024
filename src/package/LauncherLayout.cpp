/*
 * Reads and writes the launcher's record: little-endian numbers at fixed offsets near the start of
 * the program that tell where the engine and the setup data lie. CheckLauncherImage tells whether
 * an image leaves room for the data position at offset 144. The Write functions patch the image in
 * place without resizing it, so it must already reach past those offsets. ReadRecord gives the
 * values back only when the ranges fit together and inside the file.
 */
#include "package/LauncherLayout.h"

#include <cstring>

#include "package/Format.h"

namespace harbex::package::launcher {
namespace {

// The number at a place the caller has checked lies inside bytes. Written
// out rather than through ByteReader: the launcher links this file alone.
std::uint32_t U32(std::string_view bytes, std::size_t at) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data() + at);
    return std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 | std::uint32_t(b[3]) << 24;
}

// Writes the lowest byte first, as U32 reads it: 1000 becomes E8 03 00 00.
void SetU32At(std::string& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
}

}  // namespace

std::optional<Record> ReadRecord(std::string_view header, std::uint64_t fileSize) {
    if (header.size() < kHeaderBytes || header[0] != 'M' || header[1] != 'Z') return std::nullopt;
    if (std::memcmp(header.data() + kRecordOffset, kMagic, sizeof kMagic) != 0) return std::nullopt;
    Record record;
    record.layout = U32(header, kRecordOffset + 12);
    if (record.layout != kLayoutStored && record.layout != kLayoutDeflated) return std::nullopt;
    record.engineOffset = U32(header, kRecordOffset + 4);
    record.engineSize = U32(header, kRecordOffset + 8);
    record.dataOffset = U32(header, format::kDataOffsetPosition);
    record.setupEnd = U32(header, kSetupEndOffset);
    record.inflatedSize = record.engineSize;
    // engineSize counts compressed bytes in this layout. The bound below divides because
    // engineSize * 1032 could overflow 32 bits: for 1000 bytes, an inflated size of 1,031,999
    // passes and 1,032,000 is refused.
    if (record.layout == kLayoutDeflated) {
        record.inflatedSize = U32(header, kEngineCheckOffset);
        record.engineCrc = U32(header, kEngineCheckOffset + 4);
        // Deflate gives at most 1032 bytes for one.
        if (record.engineSize == 0 || record.inflatedSize / 1032 >= record.engineSize) return std::nullopt;
    }
    // Any other value leaves the scope at its default instead of refusing the record.
    const auto scope = static_cast<std::uint8_t>(header[kScopeOffset]);
    if (scope == std::uint8_t(Scope::User) || scope == std::uint8_t(Scope::Choice)) record.scope = Scope(scope);
    // Added in 64 bits, since a 32-bit sum could wrap round and pass the order test below: engine,
    // data with its 4-byte SpanSize, setup end, file end.
    const std::uint64_t engineEnd = std::uint64_t(record.engineOffset) + record.engineSize;
    if (record.engineOffset < kHeaderBytes || record.inflatedSize < 64) return std::nullopt;
    if (engineEnd > record.dataOffset || std::uint64_t(record.dataOffset) + 4 > record.setupEnd ||
        record.setupEnd > fileSize)
        return std::nullopt;
    return record;
}

// An empty result means the image can be used; otherwise the text gives the reason.
std::string CheckLauncherImage(std::string_view image) {
    if (image.size() < 0x40 || image[0] != 'M' || image[1] != 'Z') return "it is not a Windows program";
    const std::uint32_t pe = U32(image, kPeHeaderPointer);
    // Offset 144 in the DOS stub is free; in the COFF header only
    // NumberOfSymbols is, and only without a symbol table.
    if (pe >= kHeaderBytes) return {};
    // Only a PE header at 128 puts NumberOfSymbols, 16 bytes into it, exactly at offset 144.
    if (pe != format::kDataOffsetPosition - 16)
        return "its headers leave no room for the setup data's place at offset 144";
    if (image.size() < pe + 24 || image.compare(pe, 4, std::string_view("PE\0\0", 4)) != 0)
        return "it is not a Windows program";
    if (U32(image, pe + 12) != 0 || U32(image, pe + 16) != 0)
        return "it carries COFF symbols where the setup data's place goes (strip it)";
    return {};
}

void WriteRecord(std::string& image, std::uint32_t engineOffset, std::uint32_t storedSize, std::uint32_t inflatedSize,
                 std::uint32_t engineCrc) {
    std::memcpy(image.data() + kRecordOffset, kMagic, sizeof kMagic);
    SetU32At(image, kRecordOffset + 4, engineOffset);
    SetU32At(image, kRecordOffset + 8, storedSize);
    SetU32At(image, kRecordOffset + 12, kLayoutDeflated);
    // ReadRecord refuses the record while this is 0, because the data position plus 4 lies beyond
    // it; the real end has to be filled in afterwards.
    SetU32At(image, kSetupEndOffset, 0);
    SetU32At(image, kEngineCheckOffset, inflatedSize);
    SetU32At(image, kEngineCheckOffset + 4, engineCrc);
}

void WriteScope(std::string& image, Scope scope) { image[kScopeOffset] = static_cast<char>(scope); }

std::string SetupEndBytes(std::uint64_t volumeSize) {
    std::string bytes(4, '\0');
    SetU32At(bytes, 0, static_cast<std::uint32_t>(volumeSize));
    return bytes;
}

}  // namespace harbex::package::launcher
