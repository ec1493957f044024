// The locks of setup and removal sessions: the computer's, and each user's.
//
// On the NT family each is a file, open to one handle at a time and deleted
// when that handle closes. The computer's lies in the system's Windows
// folder: only administrators may create a file there, so no one else can
// make the lock first and hold it (a named mutex can be made first by
// anyone, with an access list of their own, and be held that way for
// ever). The file's own access list grants the system and administrators
// alone, so a lock that someone else could open cannot stay behind either.
// A user's lies in a folder of that user's local application data that
// only the user may open, so other users can neither make nor hold it, and
// a session without administrator rights can always make it.
#include "platform/win32/Win32Api.h"

#include <sddl.h>
#include <shlobj.h>

#include <string>
#include <utility>

#include "platform/win32/Win32Parts.h"

namespace harbex::platform::win32 {

namespace {

constexpr const char* kLockFileName = "UlverinHarbexSession.lock";
constexpr const char* kLockFileSecurity = "D:P(A;;FA;;;SY)(A;;FA;;;BA)";
// Below the user's local application data.
constexpr const char* kUserLockFolder = "Harbex";
constexpr const char* kUserLockFileName = "Session.lock";
// The 9x family has no users to keep out and no deletion on close: a mutex
// of its one namespace.
constexpr const char* kSessionMutexName9x = "UlverinHarbexSession";

class HandleLock : public SessionLock {
public:
    HandleLock(HANDLE handle, bool mutex, std::string folder = {})
        : handle_(handle), mutex_(mutex), folder_(std::move(folder)) {}
    ~HandleLock() override {
        if (mutex_) ReleaseMutex(handle_);
        CloseHandle(handle_);
        // The user's lock folder goes with its last lock, so that nothing
        // of a removed product stays in the profile; one that holds another
        // session's lock stays.
        if (!folder_.empty()) RemoveDirectoryA(folder_.c_str());
    }
    HandleLock(const HandleLock&) = delete;
    HandleLock& operator=(const HandleLock&) = delete;

private:
    HANDLE handle_;
    bool mutex_;
    std::string folder_;
};

std::string StripSeparator(std::string folder) {
    if (!folder.empty() && folder.back() == '\\') folder.pop_back();
    return folder;
}

// The Windows folder that all users share, also under a terminal server.
std::string SharedWindowsFolder() {
    char buffer[MAX_PATH];
    using Function = UINT(WINAPI*)(LPSTR, UINT);
    auto shared = reinterpret_cast<Function>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "GetSystemWindowsDirectoryA")));
    UINT length = shared ? shared(buffer, sizeof(buffer)) : GetWindowsDirectoryA(buffer, sizeof(buffer));
    if (length == 0 || length >= sizeof(buffer)) return std::string();
    std::string folder(buffer, length);
    if (folder.back() != '\\') folder += '\\';
    return folder;
}

// The user's own folder for the lock, made when missing with one rule,
// full control for the user (also when elevated: the user's later sessions
// without elevation must be able to make the lock there); empty when there
// is none.
std::string UserLockFolder() {
    char buffer[MAX_PATH];
    if (FAILED(SHGetFolderPathA(nullptr, CSIDL_LOCAL_APPDATA | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, buffer)))
        return std::string();
    std::string folder = buffer;
    if (folder.empty()) return folder;
    if (folder.back() != '\\') folder += '\\';
    folder += kUserLockFolder;
    const std::string sid = CurrentUserSid();
    if (sid.empty()) return std::string();
    const std::string rules = "D:P(A;OICI;FA;;;" + sid + ")";
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorA(rules.c_str(), SDDL_REVISION_1, &descriptor, nullptr))
        return std::string();
    SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor, FALSE};
    const bool made = CreateDirectoryA(folder.c_str(), &attributes) || GetLastError() == ERROR_ALREADY_EXISTS;
    LocalFree(descriptor);
    const DWORD kind = GetFileAttributesA(folder.c_str());
    if (!made || kind == INVALID_FILE_ATTRIBUTES || !(kind & FILE_ATTRIBUTE_DIRECTORY)) return std::string();
    return folder + '\\';
}

// folderGoes: the folder is removed with the lock when it is empty then.
// The open's failure is left in *failure.
SessionLockAttempt TakeLockFile(const std::string& folder, const char* name, const char* security, bool folderGoes,
                                DWORD* failure = nullptr) {
    SessionLockAttempt attempt;
    // Without the folder no session can be told apart from another: the
    // session goes on as before the lock existed.
    if (folder.empty()) {
        attempt.lock = std::make_unique<SessionLock>();
        return attempt;
    }
    const std::string path = folder + name;
    SECURITY_ATTRIBUTES attributes{sizeof attributes, nullptr, FALSE};
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (security &&
        ConvertStringSecurityDescriptorToSecurityDescriptorA(security, SDDL_REVISION_1, &descriptor, nullptr))
        attributes.lpSecurityDescriptor = descriptor;
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0, &attributes, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    const DWORD error = GetLastError();
    if (descriptor) LocalFree(descriptor);
    if (failure) *failure = error;
    if (file != INVALID_HANDLE_VALUE) {
        attempt.lock = std::make_unique<HandleLock>(file, false, folderGoes ? StripSeparator(folder) : std::string());
        return attempt;
    }
    // A lock that is there but cannot be opened is another session's (or
    // one on its way out); only a folder that refuses the file to a session
    // that is not an administrator's leaves it without the lock, as before.
    // A file being deleted answers every query with "access denied".
    const bool found = GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
    const bool there = found || error == ERROR_SHARING_VIOLATION || GetLastError() == ERROR_ACCESS_DENIED;
    if (!there) attempt.lock = std::make_unique<SessionLock>();
    return attempt;
}

SessionLockAttempt TakeMutex9x() {
    SessionLockAttempt attempt;
    HANDLE mutex = CreateMutexA(nullptr, FALSE, kSessionMutexName9x);
    if (!mutex) {
        attempt.lock = std::make_unique<SessionLock>();
        return attempt;
    }
    const DWORD result = WaitForSingleObject(mutex, 0);
    if (result == WAIT_OBJECT_0 || result == WAIT_ABANDONED) {
        attempt.abandoned = result == WAIT_ABANDONED;
        attempt.lock = std::make_unique<HandleLock>(mutex, true);
        return attempt;
    }
    CloseHandle(mutex);
    return attempt;
}

}  // namespace

SessionLockAttempt TakeSessionLockOf(SessionScope scope, bool nt) {
    // The 9x family has one user and one namespace: one lock for both.
    if (!nt) return TakeMutex9x();
    if (scope == SessionScope::User) {
        // Another session's lock may take the folder with it between its
        // making and the file's: made again then.
        SessionLockAttempt attempt;
        for (int tries = 0; tries < 3; ++tries) {
            DWORD failure = ERROR_SUCCESS;
            attempt = TakeLockFile(UserLockFolder(), kUserLockFileName, nullptr, true, &failure);
            if (failure != ERROR_PATH_NOT_FOUND) break;
        }
        return attempt;
    }
    return TakeLockFile(SharedWindowsFolder(), kLockFileName, kLockFileSecurity, false);
}

}  // namespace harbex::platform::win32
