// The computer's drives and the search of folders.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace harbex::platform {

// The system's attribute bits, as a folder search reports them.
inline constexpr std::uint32_t kAttrReadOnly = 0x01;
inline constexpr std::uint32_t kAttrHidden = 0x02;
inline constexpr std::uint32_t kAttrSystem = 0x04;
inline constexpr std::uint32_t kAttrDirectory = 0x10;
inline constexpr std::uint32_t kAttrArchive = 0x20;

// The system's drive type codes.
enum DriveTypeCode : int {
    kDriveUnknown = 0,
    kDriveNoRoot = 1,
    kDriveRemovable = 2,
    kDriveFixed = 3,
    kDriveRemote = 4,
    kDriveCdRom = 5,
    kDriveRamDisk = 6,
};

struct VolumeInfo {
    std::string label;
    std::uint32_t serial = 0;
};

struct FoundEntry {
    std::string name;
    std::uint32_t attributes = 0;
};

// One search of a folder's entries ("." and ".." included, as the system
// delivers them); closed when the object goes.
class FolderSearch {
public:
    virtual ~FolderSearch() = default;
    // The next entry; false when there is none.
    virtual bool Next(FoundEntry& entry) = 0;
};

// The computer's drives and the search of folders. Every call runs with the
// system's critical-error boxes suppressed: an empty floppy or CD drive
// fails the call instead of asking for a disk.
class Drives {
public:
    virtual ~Drives() = default;
    // Bit 0 for A: to bit 25 for Z:.
    virtual std::uint32_t LogicalDrives() = 0;
    // A DriveTypeCode, or another number the system gives; root is "C:\".
    virtual int DriveType(const std::string& root) = 0;
    virtual std::optional<VolumeInfo> Volume(const std::string& root) = 0;
    // Searches pattern ("C:\Dir\*.*"); nullptr when the search cannot start.
    virtual std::unique_ptr<FolderSearch> Search(const std::string& pattern) = 0;
    // Whether anything of that name exists (its attributes can be read).
    virtual bool Exists(const std::string& path) = 0;
    // The process's current folder, as the system gives it.
    virtual std::string CurrentDirectory() = 0;
};

}  // namespace harbex::platform
