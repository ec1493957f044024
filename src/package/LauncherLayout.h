// setup.exe: the launcher, the engine and the setup data in one file, the
// first volume of a package like any other.
//
//   0 .. 63        the launcher's DOS header; its reserved words e_res2
//                  (offset 40 .. 59, which loaders never read) carry the
//                  launcher record below, with layout 2 its reserved
//                  words e_res (offset 28 .. 35) the engine's check, and
//                  its e_oemid (offset 36) the install scope
//   64 .. 143      the rest of the launcher's headers, as linked
//   144 .. 147     DataOffset (format::kDataOffsetPosition). With the
//                  linker's e_lfanew of 0x80 this is the COFF header's
//                  NumberOfSymbols, which an image without COFF symbols
//                  (PointerToSymbolTable 0) leaves unread
//   .. EngineOffset  the launcher's image to the end of its last section
//   EngineOffset   the engine, EngineSize bytes: layout 1 as built, layout 2
//                  as one raw deflate stream (RFC 1951, no zlib header)
//   DataOffset     the setup data
//   SetupEnd       the end of the file as built (volume 1's length)
//   after that an Authenticode certificate table once signed; never read
//
// Launcher record, at offset 40, little-endian:
//   char[4] "HBXL"; u32 EngineOffset; u32 EngineSize; u32 LayoutVersion;
//   u32 SetupEnd
// Layout 2 only, at offset 28: u32 InflatedSize; u32 EngineCrc (the CRC-32
// of the inflated engine). What is stored is the engine exactly as built
// (signed, when signing), so that the copy the launcher inflates keeps its
// signature. A reader of layout 1 alone refuses layout 2 rather than take
// the deflated bytes for a program.
// SetupEnd lets the launcher refuse a download cut short before it copies
// the engine anywhere, without reading the setup data itself.
//
// Install scope, the byte at offset 36 (e_oemid, which loaders never read): the information record's
// InstallScope field, copied by the builder so that the launcher knows
// whether the installation needs administrator rights before it starts
// the engine, without inflating the setup data: 0 the machine, 1 the
// user, 2 the user's choice. Files made before it hold 0 there, which is
// what they install for; readers of the record above never look at it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace harbex::package::launcher {

inline constexpr std::uint32_t kRecordOffset = 40;
inline constexpr std::uint32_t kRecordSize = 20;
inline constexpr char kMagic[4] = {'H', 'B', 'X', 'L'};
inline constexpr std::uint32_t kLayoutStored = 1;    // the engine as built
inline constexpr std::uint32_t kLayoutDeflated = 2;  // the engine deflated, with its check
inline constexpr std::uint32_t kEngineCheckOffset = 28;
inline constexpr std::uint32_t kPeHeaderPointer = 0x3C;  // e_lfanew
// The header of a file whose engine is to be found: up to and including DataOffset.
inline constexpr std::uint32_t kHeaderBytes = 148;

inline constexpr std::uint32_t kScopeOffset = 36;
enum class Scope : std::uint8_t { Machine = 0, User = 1, Choice = 2 };

struct Record {
    std::uint32_t engineOffset = 0;
    std::uint32_t engineSize = 0;  // the bytes stored in setup.exe
    std::uint32_t dataOffset = 0;
    std::uint32_t setupEnd = 0;
    std::uint32_t layout = kLayoutStored;
    // The engine once inflated; for layout 1 the stored bytes' size, and no CRC.
    std::uint32_t inflatedSize = 0;
    std::uint32_t engineCrc = 0;
    Scope scope = Scope::Machine;  // a byte it does not know is the machine
};

// The record of a setup.exe of fileSize bytes from its first kHeaderBytes;
// nullopt unless every place lies inside the file, in order: the engine
// after the headers, the setup data after the engine, the end after the
// setup data's first field and no further than the file's end; and unless
// the engine, once inflated, is long enough for a program's headers.
std::optional<Record> ReadRecord(std::string_view header, std::uint64_t fileSize);

// Whether a launcher image leaves offset 144 to the setup data (an empty
// string) or why not.
std::string CheckLauncherImage(std::string_view image);

// Writes a layout 2 record into the launcher's DOS header (the image holds
// at least kHeaderBytes) for a deflated engine of storedSize bytes;
// DataOffset itself is written with the package, and SetupEnd once volume 1
// is written (SetupEndBytes at kSetupEndOffset).
void WriteRecord(std::string& image, std::uint32_t engineOffset, std::uint32_t storedSize, std::uint32_t inflatedSize,
                 std::uint32_t engineCrc);
// The install scope into a header that WriteRecord has written.
void WriteScope(std::string& image, Scope scope);
inline constexpr std::uint32_t kSetupEndOffset = kRecordOffset + 16;
std::string SetupEndBytes(std::uint64_t volumeSize);

}  // namespace harbex::package::launcher
