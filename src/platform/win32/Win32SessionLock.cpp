// The lock of setup and removal sessions, for the whole computer.
//
// On the NT family it is a file in the system's Windows folder, open to
// one handle at a time and deleted when that handle closes. Only
// administrators may create a file there, so no one else can make the lock
// first and hold it (a named mutex can be made first by anyone, with an
// access list of their own, and be held that way for ever). The file's own
// access list grants the system and administrators alone, so a lock that
// someone else could open cannot stay behind either.
//
// A lock of one user's own installations would be the same file in a
// folder of that user's.
#include "platform/win32/Win32Api.h"

#include <sddl.h>

#include "platform/win32/Win32Parts.h"

namespace harbex::platform::win32 {

namespace {

constexpr const char* kLockFileName = "UlverinHarbexSession.lock";
constexpr const char* kLockFileSecurity = "D:P(A;;FA;;;SY)(A;;FA;;;BA)";
// The 9x family has no users to keep out and no deletion on close: a mutex
// of its one namespace.
constexpr const char* kSessionMutexName9x = "UlverinHarbexSession";

class HandleLock : public SessionLock {
public:
    HandleLock(HANDLE handle, bool mutex) : handle_(handle), mutex_(mutex) {}
    ~HandleLock() override {
        if (mutex_) ReleaseMutex(handle_);
        CloseHandle(handle_);
    }
    HandleLock(const HandleLock&) = delete;
    HandleLock& operator=(const HandleLock&) = delete;

private:
    HANDLE handle_;
    bool mutex_;
};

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

SessionLockAttempt TakeLockFile() {
    SessionLockAttempt attempt;
    const std::string folder = SharedWindowsFolder();
    // Without the folder no session can be told apart from another: the
    // session goes on as before the lock existed.
    if (folder.empty()) {
        attempt.lock = std::make_unique<SessionLock>();
        return attempt;
    }
    const std::string path = folder + kLockFileName;
    SECURITY_ATTRIBUTES attributes{sizeof attributes, nullptr, FALSE};
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (ConvertStringSecurityDescriptorToSecurityDescriptorA(kLockFileSecurity, SDDL_REVISION_1, &descriptor, nullptr))
        attributes.lpSecurityDescriptor = descriptor;
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0, &attributes, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    const DWORD error = GetLastError();
    if (descriptor) LocalFree(descriptor);
    if (file != INVALID_HANDLE_VALUE) {
        attempt.lock = std::make_unique<HandleLock>(file, false);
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

SessionLockAttempt TakeMachineSessionLock(bool nt) { return nt ? TakeLockFile() : TakeMutex9x(); }

}  // namespace harbex::platform::win32
