// The computer's drives, volumes and folder searches, with the system's
// critical-error boxes off for every call.
#include "platform/win32/Win32Api.h"

#include "platform/win32/QuietErrors.h"
#include "platform/win32/Win32Parts.h"

namespace harbex::platform::win32 {

namespace {

// Owns the search handle and closes it once, in the destructor; a copy would close it twice.
class Win32FolderSearch final : public FolderSearch {
public:
    Win32FolderSearch(HANDLE handle, const WIN32_FIND_DATAA& first) : handle_(handle), data_(first) {}
    ~Win32FolderSearch() override { FindClose(handle_); }
    Win32FolderSearch(const Win32FolderSearch&) = delete;
    Win32FolderSearch& operator=(const Win32FolderSearch&) = delete;

    bool Next(FoundEntry& entry) override {
        // FindFirstFileA has already delivered one entry, so the first call hands that out and
        // only later calls ask the system. With two matches, the first Next returns the stored
        // entry, the second fetches one and the third returns false. False also covers a failed
        // read, and "." and ".." are not filtered out.
        if (!pending_) {
            QuietErrors quiet;
            if (!FindNextFileA(handle_, &data_)) return false;
        }
        pending_ = false;
        entry.name = data_.cFileName;
        entry.attributes = data_.dwFileAttributes;
        return true;
    }

private:
    HANDLE handle_;
    WIN32_FIND_DATAA data_;
    bool pending_ = true;  // the first entry came with the search's start
};

class Win32Drives final : public Drives {
public:
    // One bit for each drive letter, lowest bit for A: drives A and C give 5.
    std::uint32_t LogicalDrives() override { return GetLogicalDrives(); }

    int DriveType(const std::string& root) override {
        QuietErrors quiet;
        return static_cast<int>(GetDriveTypeA(root.c_str()));
    }

    std::optional<VolumeInfo> Volume(const std::string& root) override {
        QuietErrors quiet;
        char label[24] = {};
        char fileSystem[499] = {};
        DWORD serial = 0, maxName = 0, flags = 0;
        if (!GetVolumeInformationA(root.c_str(), label, sizeof label, &serial, &maxName, &flags, fileSystem,
                                   sizeof fileSystem))
            return std::nullopt;
        // Only the label and the serial number are passed on.
        return VolumeInfo{label, serial};
    }

    std::unique_ptr<FolderSearch> Search(const std::string& pattern) override {
        QuietErrors quiet;
        WIN32_FIND_DATAA data;
        HANDLE handle = FindFirstFileA(pattern.c_str(), &data);
        // No match and a failed search both give nullptr. The guard here ends with this call, so
        // Next sets up its own.
        if (handle == INVALID_HANDLE_VALUE) return nullptr;
        return std::make_unique<Win32FolderSearch>(handle, data);
    }

    bool Exists(const std::string& path) override {
        QuietErrors quiet;
        // Folders count as existing too, and a path whose attributes cannot be read counts as
        // absent, whatever the reason.
        return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
    }

    std::string CurrentDirectory() override {
        char buffer[MAX_PATH + 1] = {};
        const DWORD length = GetCurrentDirectoryA(sizeof buffer, buffer);
        // On success the length excludes the terminator; when the buffer is too small it is the
        // size needed, terminator included. A result at or above the buffer size therefore means
        // that there is no usable text.
        return length > 0 && length < sizeof buffer ? std::string(buffer, length) : std::string();
    }
};

}  // namespace

std::unique_ptr<Drives> CreateDrives() { return std::make_unique<Win32Drives>(); }

}  // namespace harbex::platform::win32
