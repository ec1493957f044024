#include "tools/launcher/win32/Win32LauncherPlatform.h"

#include <windows.h>
#include <sddl.h>
#include <shellapi.h>
// The launcher's platform names its calls as the API does, without the A.
#undef DeleteFile
#undef RemoveDirectory

#include <algorithm>
#include <cstring>

namespace harbex::launcher {
namespace {

// Written out: std::to_string would bring in the C library's printf.
std::string Decimal(DWORD value) {
    std::string digits;
    do {
        digits.insert(digits.begin(), char('0' + value % 10));
        value /= 10;
    } while (value != 0);
    return digits;
}

// The system's text for an error code, without its line break.
std::string SystemReason(DWORD code) {
    char* text = nullptr;
    const DWORD length =
        FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string reason = length && text ? std::string(text, length) : "system error " + Decimal(code);
    if (text) LocalFree(text);
    while (!reason.empty() &&
           (reason.back() == '\n' || reason.back() == '\r' || reason.back() == ' ' || reason.back() == '.'))
        reason.pop_back();
    return reason;
}

class Win32ReadFile final : public ReadFile {
public:
    explicit Win32ReadFile(HANDLE handle) : handle_(handle) {}
    ~Win32ReadFile() override { CloseHandle(handle_); }
    std::uint64_t Size() override {
        LARGE_INTEGER size{};
        return GetFileSizeEx(handle_, &size) ? static_cast<std::uint64_t>(size.QuadPart) : 0;
    }
    bool Seek(std::uint64_t offset) override {
        LARGE_INTEGER to{};
        to.QuadPart = static_cast<LONGLONG>(offset);
        return SetFilePointerEx(handle_, to, nullptr, FILE_BEGIN) != FALSE;
    }
    std::size_t Read(void* buffer, std::size_t count) override {
        std::size_t done = 0;
        while (done < count) {
            DWORD got = 0;
            if (!::ReadFile(handle_, static_cast<char*>(buffer) + done, static_cast<DWORD>(count - done), &got,
                            nullptr) ||
                got == 0)
                break;
            done += got;
        }
        return done;
    }

private:
    HANDLE handle_;
};

class Win32WriteFile final : public WriteFile {
public:
    explicit Win32WriteFile(HANDLE handle) : handle_(handle) {}
    ~Win32WriteFile() override {
        if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    }
    bool Write(const void* data, std::size_t size, std::string& error) override {
        DWORD written = 0;
        if (::WriteFile(handle_, data, static_cast<DWORD>(size), &written, nullptr) && written == size) return true;
        error = SystemReason(GetLastError());
        return false;
    }
    bool Close(std::string& error) override {
        const BOOL closed = CloseHandle(handle_);
        handle_ = INVALID_HANDLE_VALUE;
        if (closed) return true;
        error = SystemReason(GetLastError());
        return false;
    }

private:
    HANDLE handle_;
};

// The current user's SID in its string form; empty when it cannot be told.
std::string CurrentUserSid() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return {};
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<BYTE> buffer(size ? size : 1);
    std::string result;
    if (size && GetTokenInformation(token, TokenUser, buffer.data(), size, &size)) {
        char* text = nullptr;
        if (ConvertSidToStringSidA(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &text)) {
            result = text;
            LocalFree(text);
        }
    }
    CloseHandle(token);
    return result;
}

// False where the system does not tell (before Vista): there the folder is
// the user's, as before.
bool RunningElevated() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return false;
    TOKEN_ELEVATION elevation{};
    DWORD size = 0;
    const bool elevated = GetTokenInformation(token, TokenElevation, &elevation, sizeof elevation, &size) &&
                          elevation.TokenIsElevated != 0;
    CloseHandle(token);
    return elevated;
}

// The system's delayed-move list: pairs of zero-terminated paths (source,
// then target; an empty target deletes the source), in the native form
// "\??\C:\...".
constexpr const char* kSessionManagerKey = "SYSTEM\\CurrentControlSet\\Control\\Session Manager";
constexpr const char* kPendingValue = "PendingFileRenameOperations";
constexpr const char* kNativePrefix = "\\??\\";

std::string WithoutNativePrefix(const std::string& path) {
    const std::size_t prefix = std::strlen(kNativePrefix);
    return path.compare(0, prefix, kNativePrefix) == 0 ? path.substr(prefix) : path;
}

std::vector<std::string> ReadPendingList(HKEY key) {
    DWORD type = 0, size = 0;
    std::vector<std::string> strings;
    if (RegQueryValueExA(key, kPendingValue, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_MULTI_SZ ||
        size == 0)
        return strings;
    std::vector<char> data(size + 2, '\0');
    if (RegQueryValueExA(key, kPendingValue, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size) !=
        ERROR_SUCCESS)
        return strings;
    // Every string keeps its place, the empty ones too: they are the targets
    // of deletions. The list ends where the data does.
    std::size_t start = 0;
    const std::size_t end = std::min<std::size_t>(size, data.size());
    while (start < end) {
        const char* text = data.data() + start;
        const std::size_t length = strnlen(text, end - start);
        strings.emplace_back(text, length);
        start += length + 1;
    }
    if (strings.size() % 2 != 0) strings.pop_back();
    return strings;
}

class Win32LauncherPlatform final : public LauncherPlatform {
public:
    std::string ModuleFileName() override {
        // Paths may exceed MAX_PATH; grow until the name fits.
        std::string buffer(MAX_PATH, '\0');
        for (;;) {
            const DWORD length = GetModuleFileNameA(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
            if (length == 0) return {};
            if (length < buffer.size()) return buffer.substr(0, length);
            if (buffer.size() >= 32768) return {};
            buffer.resize(buffer.size() * 2);
        }
    }

    std::string TempPath() override {
        char buffer[MAX_PATH + 1];
        const DWORD length = GetTempPathA(sizeof buffer, buffer);
        return length == 0 || length > MAX_PATH ? std::string() : std::string(buffer, length);
    }

    bool DirectoryExists(const std::string& path) override {
        const DWORD attributes = GetFileAttributesA(path.c_str());
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    }

    std::string RandomBytes(std::size_t count) override {
        // RtlGenRandom, exported by advapi32 (a known library) since Windows XP.
        using GenRandom = BOOLEAN(WINAPI*)(PVOID, ULONG);
        HMODULE advapi = GetModuleHandleA("advapi32.dll");
        if (!advapi) advapi = LoadLibraryA("advapi32.dll");
        const auto generate =
            advapi ? reinterpret_cast<GenRandom>(reinterpret_cast<void*>(GetProcAddress(advapi, "SystemFunction036")))
                   : GenRandom(nullptr);
        std::string bytes(count, '\0');
        if (!generate || !generate(bytes.data(), static_cast<ULONG>(count))) return {};
        return bytes;
    }

    bool MakePrivateFolder(const std::string& path, std::string& error) override {
        if (CreateUserOnlyFolder(path)) return true;
        const DWORD code = GetLastError();
        if (code != ERROR_ALREADY_EXISTS && code != ERROR_FILE_EXISTS) error = SystemReason(code);
        return false;
    }

    std::unique_ptr<ReadFile> OpenRead(const std::string& path) override {
        HANDLE handle = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
        if (handle == INVALID_HANDLE_VALUE) return nullptr;
        return std::make_unique<Win32ReadFile>(handle);
    }

    std::unique_ptr<WriteFile> CreateNewFile(const std::string& path, std::string& error) override {
        HANDLE handle = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            error = "Cannot create file \"" + path + "\": " + SystemReason(GetLastError());
            return nullptr;
        }
        return std::make_unique<Win32WriteFile>(handle);
    }

    // Shared for reading only: while it is open nothing can write, rename
    // or delete the file.
    std::unique_ptr<ReadFile> OpenPinned(const std::string& path) override { return OpenRead(path); }

    std::string ShortPath(const std::string& path) override {
        char buffer[MAX_PATH + 1];
        const DWORD length = GetShortPathNameA(path.c_str(), buffer, sizeof buffer);
        return length == 0 || length > MAX_PATH ? std::string() : std::string(buffer, length);
    }

    std::vector<std::string> List(const std::string& folder) override {
        std::vector<std::string> names;
        WIN32_FIND_DATAA found;
        HANDLE search = FindFirstFileA((folder + "*").c_str(), &found);
        if (search == INVALID_HANDLE_VALUE) return names;
        do {
            if (std::strcmp(found.cFileName, ".") != 0 && std::strcmp(found.cFileName, "..") != 0)
                names.emplace_back(found.cFileName);
        } while (FindNextFileA(search, &found));
        FindClose(search);
        return names;
    }

    std::optional<EntryInfo> Query(const std::string& path) override {
        const DWORD attributes = GetFileAttributesA(path.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES) return std::nullopt;
        EntryInfo info;
        info.directory = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        info.reparsePoint = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
        return info;
    }

    bool DeleteFile(const std::string& path) override { return DeleteFileA(path.c_str()) != FALSE; }
    bool RemoveDirectory(const std::string& path) override { return RemoveDirectoryA(path.c_str()) != FALSE; }

    bool DeleteAtRestart(const std::string& path) override {
        return MoveFileExA(path.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT) != FALSE;
    }

    std::vector<std::string> PendingDeletions() override {
        std::vector<std::string> paths;
        HKEY key;
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSessionManagerKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
            return paths;
        const auto list = ReadPendingList(key);
        RegCloseKey(key);
        for (std::size_t i = 0; i + 1 < list.size(); i += 2)
            if (list[i + 1].empty() && !list[i].empty()) paths.push_back(WithoutNativePrefix(list[i]));
        return paths;
    }

    bool CancelDeletions(const std::vector<std::string>& paths) override {
        HKEY key;
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSessionManagerKey, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, &key) !=
            ERROR_SUCCESS)
            return false;
        const auto list = ReadPendingList(key);
        std::string kept;
        bool changed = false;
        for (std::size_t i = 0; i + 1 < list.size(); i += 2) {
            if (list[i + 1].empty() &&
                std::find(paths.begin(), paths.end(), WithoutNativePrefix(list[i])) != paths.end()) {
                changed = true;
                continue;
            }
            kept += list[i];
            kept += '\0';
            kept += list[i + 1];
            kept += '\0';
        }
        LONG result = ERROR_SUCCESS;
        if (changed && kept.empty()) {
            result = RegDeleteValueA(key, kPendingValue);
        } else if (changed) {
            kept += '\0';
            result = RegSetValueExA(key, kPendingValue, 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(kept.data()),
                                    static_cast<DWORD>(kept.size()));
        }
        RegCloseKey(key);
        return result == ERROR_SUCCESS;
    }

    std::optional<std::uint32_t> RunAndWait(const std::string& program, const std::string& commandLine) override {
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process{};
        std::vector<char> line(commandLine.begin(), commandLine.end());
        line.push_back('\0');
        if (!CreateProcessA(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                            &process))
            return std::nullopt;
        CloseHandle(process.hThread);
        WaitForSingleObject(process.hProcess, INFINITE);
        DWORD code = 0;
        const BOOL known = GetExitCodeProcess(process.hProcess, &code);
        CloseHandle(process.hProcess);
        if (!known) return std::nullopt;
        return static_cast<std::uint32_t>(code);
    }

    bool IsElevated() override {
        HANDLE token = nullptr;
        if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return true;
        TOKEN_ELEVATION elevation{};
        DWORD size = 0;
        const BOOL told = GetTokenInformation(token, TokenElevation, &elevation, sizeof elevation, &size);
        CloseHandle(token);
        // Before Vista there is no elevation to ask for.
        return !told || elevation.TokenIsElevated != 0;
    }

    ElevatedRun RunElevated(const std::string& program, const std::string& parameters) override {
        SHELLEXECUTEINFOA info{};
        info.cbSize = sizeof info;
        info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
        info.lpVerb = "runas";
        info.lpFile = program.c_str();
        info.lpParameters = parameters.c_str();
        info.nShow = SW_SHOWNORMAL;
        if (!ShellExecuteExA(&info) || !info.hProcess)
            return {GetLastError() == ERROR_CANCELLED ? ElevatedRun::Outcome::Cancelled : ElevatedRun::Outcome::Failed,
                    0};
        WaitForSingleObject(info.hProcess, INFINITE);
        DWORD code = 0;
        const BOOL known = GetExitCodeProcess(info.hProcess, &code);
        CloseHandle(info.hProcess);
        if (!known) return {ElevatedRun::Outcome::Failed, 0};
        return {ElevatedRun::Outcome::Ended, static_cast<std::uint32_t>(code)};
    }

    void ShowError(const std::string& caption, const std::string& message) override {
        MessageBoxA(nullptr, message.c_str(), caption.c_str(), MB_OK | MB_ICONERROR);
    }

    void ShowInformation(const std::string& caption, const std::string& message) override {
        MessageBoxA(nullptr, message.c_str(), caption.c_str(), MB_OK | MB_ICONINFORMATION);
    }

    void PrintError(const std::string& line) override {
        const std::string text = line + "\r\n";
        DWORD written = 0;
        ::WriteFile(GetStdHandle(STD_ERROR_HANDLE), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    }

private:
    // An access list that the folder's parent cannot add to, and that files
    // made inside inherit. Not elevated: full control for the current user.
    // Elevated: full control for the administrators and the system only,
    // owned by the administrators, so that the same user's programs without
    // elevation (which share the user's SID) can change nothing in it.
    static bool CreateUserOnlyFolder(const std::string& path) {
        // The 9x family has no access rules: every folder is everyone's.
        if (GetVersion() & 0x80000000u) return CreateDirectoryA(path.c_str(), nullptr) != FALSE;
        const std::string sid = CurrentUserSid();
        if (sid.empty()) return false;
        const std::string rules = RunningElevated()
                                      ? "O:BAD:P(A;OICI;FA;;;BA)(A;OICI;FA;;;SY)(A;OICI;FRFX;;;" + sid + ")"
                                      : "D:P(A;OICI;FA;;;" + sid + ")";
        PSECURITY_DESCRIPTOR descriptor = nullptr;
        if (!ConvertStringSecurityDescriptorToSecurityDescriptorA(rules.c_str(), SDDL_REVISION_1, &descriptor, nullptr))
            return false;
        SECURITY_ATTRIBUTES attributes{};
        attributes.nLength = sizeof attributes;
        attributes.lpSecurityDescriptor = descriptor;
        const BOOL made = CreateDirectoryA(path.c_str(), &attributes);
        const DWORD error = GetLastError();
        LocalFree(descriptor);
        SetLastError(error);
        return made != FALSE;
    }
};

}  // namespace

std::unique_ptr<LauncherPlatform> CreateWin32LauncherPlatform() { return std::make_unique<Win32LauncherPlatform>(); }

}  // namespace harbex::launcher
