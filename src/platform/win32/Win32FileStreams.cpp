#include "platform/win32/Win32Api.h"

#include "platform/win32/Win32FileStreams.h"

#include "common/Errors.h"
#include "platform/win32/Win32Error.h"
#include "platform/win32/Win32FileTime.h"

namespace harbex::platform::win32 {

namespace {

// ReadFile and WriteFile take 32-bit counts; larger requests go in pieces.
constexpr DWORD kMaxPiece = 1u << 30;

class Win32InputFile final : public InputFile {
public:
    Win32InputFile(HANDLE handle, std::string path) : handle_(handle), path_(std::move(path)) {}
    ~Win32InputFile() override { CloseHandle(handle_); }
    Win32InputFile(const Win32InputFile&) = delete;
    Win32InputFile& operator=(const Win32InputFile&) = delete;

    std::size_t Read(void* buffer, std::size_t count) override {
        auto* out = static_cast<char*>(buffer);
        std::size_t total = 0;
        while (total < count) {
            DWORD piece = count - total > kMaxPiece ? kMaxPiece : static_cast<DWORD>(count - total);
            DWORD got = 0;
            if (!ReadFile(handle_, out + total, piece, &got, nullptr)) ThrowLastError("Cannot read \"" + path_ + "\"");
            if (got == 0) break;
            total += got;
        }
        return total;
    }

    void Seek(std::uint64_t position) override {
        LARGE_INTEGER distance;
        distance.QuadPart = static_cast<LONGLONG>(position);
        if (!SetFilePointerEx(handle_, distance, nullptr, FILE_BEGIN))
            ThrowLastError("Cannot seek in \"" + path_ + "\"");
    }

    std::uint64_t Size() override {
        LARGE_INTEGER size;
        if (!GetFileSizeEx(handle_, &size)) ThrowLastError("Cannot read \"" + path_ + "\"");
        return static_cast<std::uint64_t>(size.QuadPart);
    }

private:
    HANDLE handle_;
    std::string path_;
};

class Win32OutputFile final : public OutputFile {
public:
    Win32OutputFile(HANDLE handle, std::string path) : handle_(handle), path_(std::move(path)) {}
    ~Win32OutputFile() override {
        if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    }
    Win32OutputFile(const Win32OutputFile&) = delete;
    Win32OutputFile& operator=(const Win32OutputFile&) = delete;

    void Write(const void* data, std::size_t count) override {
        if (handle_ == INVALID_HANDLE_VALUE) throw EHarbex("The file \"" + path_ + "\" is closed", ErrorKind::InOut);
        const auto* in = static_cast<const char*>(data);
        std::size_t total = 0;
        while (total < count) {
            DWORD piece = count - total > kMaxPiece ? kMaxPiece : static_cast<DWORD>(count - total);
            DWORD written = 0;
            if (!WriteFile(handle_, in + total, piece, &written, nullptr)) ThrowLastError("");
            // A write that moves nothing and reports no error: the disk is full.
            if (written == 0) throw EHarbex(SystemMessage(ERROR_DISK_FULL), ErrorKind::InOut);
            total += written;
        }
    }

    bool SetLastWriteDos(std::uint32_t dosDateTime) override {
        FILETIME time;
        if (handle_ == INVALID_HANDLE_VALUE || !DosToFileTime(dosDateTime, time)) return false;
        return SetFileTime(handle_, nullptr, nullptr, &time) != FALSE;
    }

    void Flush() override {
        if (handle_ == INVALID_HANDLE_VALUE) throw EHarbex("The file \"" + path_ + "\" is closed", ErrorKind::InOut);
        if (!FlushFileBuffers(handle_)) ThrowLastError("Cannot flush file \"" + path_ + "\"");
    }

    void Close() override {
        if (handle_ == INVALID_HANDLE_VALUE) return;
        HANDLE handle = handle_;
        handle_ = INVALID_HANDLE_VALUE;
        if (!CloseHandle(handle)) ThrowLastError("");
    }

private:
    HANDLE handle_;
    std::string path_;
};

}  // namespace

std::unique_ptr<InputFile> OpenInputFile(const std::string& path) {
    HANDLE handle = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (handle == INVALID_HANDLE_VALUE) ThrowLastError("Cannot open file \"" + path + "\"");
    return std::make_unique<Win32InputFile>(handle, path);
}

static bool IsReadOnlyFile(const std::string& path) {
    DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0 &&
           (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

HANDLE OpenForWriting(const std::string& path, DWORD disposition) {
    // Windows refuses to write a read-only file; a Wine run by the
    // administrator of the host would not, because file modes do not bind
    // the host's root. Refusing here keeps a read-only target safe on both.
    if (IsReadOnlyFile(path)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    return CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, disposition, FILE_ATTRIBUTE_NORMAL,
                       nullptr);
}

std::unique_ptr<OutputFile> CreateOutputFile(const std::string& path) {
    HANDLE handle = OpenForWriting(path, CREATE_ALWAYS);
    if (handle == INVALID_HANDLE_VALUE) ThrowLastError("Cannot create file \"" + path + "\"");
    return std::make_unique<Win32OutputFile>(handle, path);
}

std::unique_ptr<OutputFile> CreateNewOutputFile(const std::string& path) {
    // No read-only check: nothing of that name may exist. And nothing is
    // truncated, which matters under Wine on ext4: a file truncated at its
    // creation is written out to disk when it is closed, in the closing
    // thread, file by file.
    HANDLE handle =
        CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) ThrowLastError("Cannot create file \"" + path + "\"");
    return std::make_unique<Win32OutputFile>(handle, path);
}

namespace {

// The path the handle's file has, links resolved; empty where the system
// cannot say (before Vista).
std::string FinalPathOf(HANDLE handle) {
    using Function = DWORD(WINAPI*)(HANDLE, LPSTR, DWORD, DWORD);
    static const auto final = reinterpret_cast<Function>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "GetFinalPathNameByHandleA")));
    if (!final) return std::string();
    char buffer[1024];
    const DWORD length = final(handle, buffer, sizeof(buffer), 0);
    if (length == 0 || length >= sizeof(buffer)) return std::string();
    std::string path(buffer, length);
    if (path.compare(0, 8, "\\\\?\\UNC\\") == 0) return "\\\\" + path.substr(8);
    if (path.compare(0, 4, "\\\\?\\") == 0) return path.substr(4);
    return path;
}

std::string FullLongPathOf(const std::string& path) {
    char full[1024];
    DWORD length = GetFullPathNameA(path.c_str(), sizeof(full), full, nullptr);
    if (length == 0 || length >= sizeof(full)) return path;
    char longer[1024];
    length = GetLongPathNameA(full, longer, sizeof(longer));
    return length == 0 || length >= sizeof(longer) ? std::string(full) : std::string(longer, length);
}

// Deletes the file of handle when it closes; for a file this open made.
void DeleteOnClose(HANDLE handle) {
    using Function = BOOL(WINAPI*)(HANDLE, FILE_INFO_BY_HANDLE_CLASS, LPVOID, DWORD);
    static const auto set = reinterpret_cast<Function>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "SetFileInformationByHandle")));
    FILE_DISPOSITION_INFO disposition{TRUE};
    if (set) set(handle, FileDispositionInfo, &disposition, sizeof(disposition));
}

}  // namespace

std::unique_ptr<OutputFile> OpenAppendFile(const std::string& path) {
    // The name itself is opened, not what a link there points to, so that
    // the checks below see the link.
    HANDLE handle =
        CreateFileA(path.c_str(), FILE_APPEND_DATA | FILE_READ_ATTRIBUTES | DELETE | SYNCHRONIZE, FILE_SHARE_READ,
                    nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) ThrowLastError("Cannot open file \"" + path + "\"");
    const bool created = GetLastError() != ERROR_ALREADY_EXISTS;
    BY_HANDLE_FILE_INFORMATION info{};
    const char* refused = nullptr;
    if (GetFileType(handle) != FILE_TYPE_DISK) {
        refused = "it is a device";
    } else if (!GetFileInformationByHandle(handle, &info)) {
        refused = "its kind cannot be told";
    } else if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        refused = "it is a link";
    } else if (info.nNumberOfLinks > 1) {
        refused = "the file has more than one name";
    } else if (!created && (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY)) {
        refused = "it is read-only";
    } else {
        // Where the file really is: a link that the system followed all
        // the same (Wine follows every one), or a folder on the way that
        // is one, leads elsewhere than the name says.
        const std::string final = FinalPathOf(handle);
        if (!final.empty() && _stricmp(final.c_str(), FullLongPathOf(path).c_str()) != 0)
            refused = "the path leads through a link";
    }
    if (refused) {
        // What this open made is taken back: a link to a name that did not
        // exist leaves nothing behind either.
        if (created) DeleteOnClose(handle);
        CloseHandle(handle);
        throw EHarbex("Cannot open file \"" + path + "\": " + refused + ".", ErrorKind::InOut);
    }
    return std::make_unique<Win32OutputFile>(handle, path);
}

}  // namespace harbex::platform::win32
