// A folder only its maker can open: an access list with one rule, full
// control for the current user, that the folder's parent cannot add to.
// Files made inside inherit it.
#include "platform/win32/Win32Api.h"

#include <sddl.h>

#include <string>
#include <vector>

#include "platform/win32/Win32Parts.h"

namespace harbex::platform::win32 {
namespace {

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

}  // namespace

bool CreateUserOnlyFolder(const std::string& path) {
    const std::string sid = CurrentUserSid();
    if (sid.empty()) return false;
    // P: protected from the parent's rules; OICI: inherited by files and folders.
    const std::string rules = "D:P(A;OICI;FA;;;" + sid + ")";
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorA(rules.c_str(), SDDL_REVISION_1, &descriptor, nullptr))
        return false;
    SECURITY_ATTRIBUTES attributes{};
    attributes.nLength = sizeof attributes;
    attributes.lpSecurityDescriptor = descriptor;
    const BOOL made = CreateDirectoryA(path.c_str(), &attributes);
    LocalFree(descriptor);
    return made != FALSE;
}

}  // namespace harbex::platform::win32
