// A folder only its maker can open: an access list that the folder's
// parent cannot add to, and that files made inside inherit. Not elevated:
// one rule, full control for the current user. Elevated: full control for
// the administrators and the system only, owned by the administrators, so
// that the same user's programs without elevation (which share the user's
// SID) can neither change what is in it nor its rules.
#include "platform/win32/Win32Api.h"

#include <sddl.h>

#include <string>
#include <vector>

#include "platform/win32/Win32Parts.h"

namespace harbex::platform::win32 {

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

// The process runs with an elevated token (administrator rights granted
// through the consent prompt, or an account that is never filtered). False
// where the system does not tell (before Vista): there the folder is the
// user's, as before.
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

bool CreateUserOnlyFolder(const std::string& path) {
    // The 9x family has no access rules: every folder is everyone's.
    if (GetVersion() & 0x80000000u) return CreateDirectoryA(path.c_str(), nullptr) != FALSE;
    // P: protected from the parent's rules; OICI: inherited by files and folders.
    // Elevated, the user keeps reading (a readme shown by a program that
    // runs without elevation), which changes nothing.
    const std::string sid = CurrentUserSid();
    if (sid.empty()) return false;
    const std::string rules = RunningElevated() ? "O:BAD:P(A;OICI;FA;;;BA)(A;OICI;FA;;;SY)(A;OICI;FRFX;;;" + sid + ")"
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

}  // namespace harbex::platform::win32
