// setup.exe: the launcher, the engine and the setup data in one file, the
// first volume of a package like any other.
//
//   0 .. 63        the launcher's DOS header; its reserved words e_res
//                  (offset 28 .. 35) carry the install scope at 28, its
//                  reserved words e_res2
//                  (offset 40 .. 59, which loaders never read) carry the
//                  launcher record below
//   64 .. 143      the rest of the launcher's headers, as linked
//   144 .. 147     DataOffset (format::kDataOffsetPosition). With the
//                  linker's e_lfanew of 0x80 this is the COFF header's
//                  NumberOfSymbols, which an image without COFF symbols
//                  (PointerToSymbolTable 0) leaves unread
//   .. EngineOffset  the launcher's image to the end of its last section
//   EngineOffset   the engine, EngineSize bytes, as built
//   DataOffset     the setup data
//   SetupEnd       the end of the file as built (volume 1's length)
//   after that an Authenticode certificate table once signed; never read
//
// Launcher record, at offset 40, little-endian:
//   char[4] "HBXL"; u32 EngineOffset; u32 EngineSize; u32 LayoutVersion (1);
//   u32 SetupEnd
// SetupEnd lets the launcher refuse a download cut short before it copies
// the engine anywhere, without reading the setup data itself.
//
// Install scope, the byte at offset 28: the information record's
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
inline constexpr std::uint32_t kLayoutVersion = 1;
inline constexpr std::uint32_t kPeHeaderPointer = 0x3C;  // e_lfanew
// The header of a file whose engine is to be found: up to and including DataOffset.
inline constexpr std::uint32_t kHeaderBytes = 148;

inline constexpr std::uint32_t kScopeOffset = 28;
enum class Scope : std::uint8_t { Machine = 0, User = 1, Choice = 2 };

struct Record {
    std::uint32_t engineOffset = 0;
    std::uint32_t engineSize = 0;
    std::uint32_t dataOffset = 0;
    std::uint32_t setupEnd = 0;
    Scope scope = Scope::Machine;  // a byte it does not know is the machine
};

// The record of a setup.exe of fileSize bytes from its first kHeaderBytes;
// nullopt unless every place lies inside the file, in order: the engine
// after the headers, the setup data after the engine, the end after the
// setup data's first field and no further than the file's end.
std::optional<Record> ReadRecord(std::string_view header, std::uint64_t fileSize);

// Whether a launcher image leaves offset 144 to the setup data (an empty
// string) or why not.
std::string CheckLauncherImage(std::string_view image);

// Writes the record into the launcher's DOS header (the image holds at
// least kHeaderBytes); DataOffset itself is written with the package, and
// SetupEnd once volume 1 is written (SetupEndBytes at kSetupEndOffset).
void WriteRecord(std::string& image, std::uint32_t engineOffset, std::uint32_t engineSize);
// The install scope into a header that WriteRecord has written.
void WriteScope(std::string& image, Scope scope);
inline constexpr std::uint32_t kSetupEndOffset = kRecordOffset + 16;
std::string SetupEndBytes(std::uint64_t volumeSize);

}  // namespace harbex::package::launcher
