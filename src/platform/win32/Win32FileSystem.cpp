// Files and folders through the ANSI file API.
#include "platform/win32/Win32Api.h"

#include <vector>

#include "platform/win32/Win32FileStreams.h"
#include "platform/win32/Win32Error.h"
#include "platform/win32/Win32FileTime.h"
#include "platform/win32/Win32Parts.h"

namespace harbex::platform::win32 {

namespace {

class Win32FileSystem final : public FileSystem {
public:
    // Drops the missing flag, so callers who need to know why there is no info must use Probe.
    std::optional<FileInfo> Query(const std::string& path) override { return Probe(path).info; }

    FileProbe Probe(const std::string& path) override {
        FileProbe probe;
        WIN32_FILE_ATTRIBUTE_DATA data;
        if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) {
            const DWORD error = GetLastError();
            // Only these two codes mean that nothing is there. Access denied, for example, leaves
            // info empty with missing false, so a caller can tell an absent file from one that
            // could not be examined.
            probe.missing = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
            return probe;
        }
        FileInfo info;
        info.directory = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        info.readOnly = (data.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
        info.reparsePoint = (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
        // The high half must be widened before the shift, as shifting a 32-bit value by 32 is
        // undefined. High 1 and low 5 give 4294967301.
        info.size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
        // Becomes 0 when the time has no DOS form.
        info.lastWriteDos = FileTimeToDos(data.ftLastWriteTime);
        probe.info = info;
        return probe;
    }

    std::unique_ptr<InputFile> OpenRead(const std::string& path) override { return OpenInputFile(path); }
    std::unique_ptr<OutputFile> CreateFile(const std::string& path) override { return CreateOutputFile(path); }
    std::unique_ptr<OutputFile> CreateNewFile(const std::string& path) override { return CreateNewOutputFile(path); }
    std::unique_ptr<OutputFile> OpenToAppend(const std::string& path) override { return OpenAppendFile(path); }

    bool SetLastWriteDos(const std::string& path, std::uint32_t dosDateTime) override {
        FILETIME time;
        // Converting first means that an invalid date fails before the file is opened.
        if (!DosToFileTime(dosDateTime, time)) return false;
        // OPEN_EXISTING neither creates nor truncates, so the contents stay as they are. A
        // read-only file is refused and gives false.
        HANDLE handle = OpenForWriting(path, OPEN_EXISTING);
        if (handle == INVALID_HANDLE_VALUE) return false;
        // The null arguments leave the creation and last access times unchanged.
        bool ok = SetFileTime(handle, nullptr, nullptr, &time) != FALSE;
        CloseHandle(handle);
        return ok;
    }

    bool CreateDirectory(const std::string& path) override { return CreateDirectoryA(path.c_str(), nullptr) != FALSE; }
    bool CreatePrivateFolder(const std::string& path) override { return CreateUserOnlyFolder(path); }
    bool MakePrivateFolder(const std::string& path) override {
        if (CreateUserOnlyFolder(path)) return true;
        if (GetLastError() == ERROR_ALREADY_EXISTS) return false;
        ThrowLastError("");  // the caller names the folder
    }
    // OpenInputFile shares reading only.
    std::unique_ptr<InputFile> OpenPinned(const std::string& path) override { return OpenInputFile(path); }
    bool RemoveDirectory(const std::string& path) override { return RemoveDirectoryA(path.c_str()) != FALSE; }
    bool DeleteFile(const std::string& path) override { return DeleteFileA(path.c_str()) != FALSE; }
    bool CopyFile(const std::string& from, const std::string& to) override {
        return CopyFileA(from.c_str(), to.c_str(), FALSE) != FALSE;
    }

    bool MoveFile(const std::string& from, const std::string& to) override {
        // COPY_ALLOWED lets a file move to another volume, where a rename is impossible and the
        // system copies and then deletes.
        if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED)) return true;
        // The 9x family has no MoveFileEx: delete the target, then rename.
        if (GetLastError() != ERROR_CALL_NOT_IMPLEMENTED) return false;
        // MoveFileA does not replace an existing target, so it has to go first. A target that
        // cannot be deleted ends the move with the source untouched.
        if (GetFileAttributesA(to.c_str()) != INVALID_FILE_ATTRIBUTES && !DeleteFileA(to.c_str())) return false;
        return MoveFileA(from.c_str(), to.c_str()) != FALSE;
    }

    bool SetReadOnly(const std::string& path, bool readOnly) override {
        DWORD attributes = GetFileAttributesA(path.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES) return false;
        DWORD wanted = readOnly ? attributes | FILE_ATTRIBUTE_READONLY : attributes & ~FILE_ATTRIBUTE_READONLY;
        // Nothing to change counts as success and avoids a write.
        if (wanted == attributes) return true;
        // FILE_ATTRIBUTE_NORMAL is valid only on its own.
        if (wanted == 0) wanted = FILE_ATTRIBUTE_NORMAL;
        // The directory bit cannot be set through this call, so it is removed from what was read.
        // A file with attributes 0x21 that loses read-only is written as 0x20; one with just 0x01
        // would reach 0 and is written as FILE_ATTRIBUTE_NORMAL.
        return SetFileAttributesA(path.c_str(), wanted & ~FILE_ATTRIBUTE_DIRECTORY) != FALSE;
    }

    std::vector<std::string> List(const std::string& folder) override {
        std::vector<std::string> names;
        std::string pattern = folder;
        // A separator is added only where one is needed: "C:\Data" becomes "C:\Data\*". "C:"
        // becomes "C:*", the current folder of that drive, where a backslash would switch to its
        // root. An empty folder name gives "*", the current folder.
        if (!pattern.empty() && pattern.back() != '\\' && pattern.back() != '/' && pattern.back() != ':')
            pattern += '\\';
        pattern += "*";
        WIN32_FIND_DATAA data;
        HANDLE find = FindFirstFileA(pattern.c_str(), &data);
        // A folder that cannot be searched gives the same empty list as one with no entries.
        if (find == INVALID_HANDLE_VALUE) return names;
        // The first entry arrives with the handle, so it is handled before FindNextFileA is
        // called. Names come without their path and include subfolders.
        do {
            std::string name = data.cFileName;
            if (name != "." && name != "..") names.push_back(name);
        } while (FindNextFileA(find, &data));
        FindClose(find);
        return names;
    }

    std::string TempPath() override {
        char buffer[260];
        DWORD length = GetTempPathA(sizeof(buffer), buffer);
        // A length at or above the buffer size is the size needed, not text, so that case gives an
        // empty string just as a failure does.
        return length == 0 || length >= sizeof(buffer) ? std::string() : std::string(buffer, length);
    }

    std::optional<std::string> CreateTempFile(const std::string& folder, const std::string& prefix) override {
        char buffer[MAX_PATH];
        // With 0 as the number, the system picks an unused name and creates an empty file under
        // it. The file stays on disk until someone deletes it.
        if (GetTempFileNameA(folder.c_str(), prefix.c_str(), 0, buffer) == 0) return std::nullopt;
        return std::string(buffer);
    }

    std::string ShortPath(const std::string& path) override {
        char buffer[261];
        DWORD length = GetShortPathNameA(path.c_str(), buffer, sizeof(buffer));
        // Falls back to the path as given when there is no short form to be had, for instance
        // because the file does not exist.
        return length == 0 || length >= sizeof(buffer) ? path : std::string(buffer, length);
    }

    std::string FullLongPath(const std::string& path) override {
        // The prefix passes a path on unchanged: taken away, the full path
        // call drops "." and ".." and trailing dots as for any other.
        std::string plain = path;
        if (plain.compare(0, 8, "\\\\?\\UNC\\") == 0) plain = "\\\\" + plain.substr(8);
        else if (plain.compare(0, 4, "\\\\?\\") == 0) plain = plain.substr(4);
        char full[1024];
        DWORD length = GetFullPathNameA(plain.c_str(), sizeof(full), full, nullptr);
        if (length == 0 || length >= sizeof(full)) return path;
        char longer[1024];
        length = GetLongPathNameA(full, longer, sizeof(longer));
        return length == 0 || length >= sizeof(longer) ? std::string(full) : std::string(longer, length);
    }

    std::optional<std::uint64_t> FreeSpace(const std::string& root) override {
        ULARGE_INTEGER available, total, free;
        if (!GetDiskFreeSpaceExA(root.c_str(), &available, &total, &free)) return std::nullopt;
        // The space open to the current user, which quotas can make smaller than the volume's
        // total free space.
        return available.QuadPart;
    }

    std::optional<Version> FileVersion(const std::string& path) override {
        DWORD ignored = 0;
        DWORD size = GetFileVersionInfoSizeA(path.c_str(), &ignored);
        // Size 0 is the usual result for a file without version information.
        if (size == 0) return std::nullopt;
        std::vector<char> data(size);
        if (!GetFileVersionInfoA(path.c_str(), 0, size, data.data())) return std::nullopt;
        VS_FIXEDFILEINFO* fixed = nullptr;
        UINT length = 0;
        if (!VerQueryValueA(data.data(), "\\", reinterpret_cast<void**>(&fixed), &length) || fixed == nullptr ||
            length < sizeof(VS_FIXEDFILEINFO))
            return std::nullopt;
        // fixed points into data, so the numbers are taken out before data is freed. Each half
        // packs two 16-bit parts: 2.5 in the upper half is 0x00020005.
        return Version{fixed->dwFileVersionMS, fixed->dwFileVersionLS};
    }
};

}  // namespace

std::unique_ptr<FileSystem> CreateFileSystem() { return std::make_unique<Win32FileSystem>(); }

}  // namespace harbex::platform::win32
