/*
 * Test helpers that ask the system directly and keep no state between calls; only ExclusiveHold
 * owns something longer, a file handle that lives as long as the object. Failure shows in the
 * return value: nullopt, null, false or an empty string. AnswerMessageBox polls the window list
 * through two enumeration callbacks, which hand back what they find through the LPARAM they are
 * given.
 */
#include "platform/win32/Win32Api.h"

#include <objbase.h>
#include <aclapi.h>
#include <sddl.h>
#include <shlobj.h>

#include <vector>

#include "platform/win32/probe/Win32Probe.h"

namespace harbex::platform::win32::probe {

std::optional<LinkContents> ReadShellLink(const std::string& path) {
    // Fails when the thread already runs COM in another mode; the link object can still be created
    // then. Only a successful call, which includes "already initialised", may be paired with
    // CoUninitialize at the end.
    HRESULT com = CoInitialize(nullptr);
    std::optional<LinkContents> result;
    IShellLinkA* link = nullptr;
    IPersistFile* file = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                   reinterpret_cast<void**>(&link))) &&
        SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
        // Loading takes a wide path. The conversion is told of MAX_PATH characters only, so the
        // last, zeroed element remains as a terminator.
        std::vector<wchar_t> wide(MAX_PATH + 1);
        MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide.data(), MAX_PATH);
        if (SUCCEEDED(file->Load(wide.data(), STGM_READ))) {
            char buffer[MAX_PATH + 1];
            LinkContents contents;
            // The raw path keeps environment variables such as %WINDIR% unexpanded. All getters
            // share one buffer, so each is checked before its text is copied; otherwise a failed
            // one could pick up the text of the one before.
            if (SUCCEEDED(link->GetPath(buffer, sizeof(buffer), nullptr, SLGP_RAWPATH))) contents.target = buffer;
            if (SUCCEEDED(link->GetArguments(buffer, sizeof(buffer)))) contents.arguments = buffer;
            if (SUCCEEDED(link->GetDescription(buffer, sizeof(buffer)))) contents.description = buffer;
            if (SUCCEEDED(link->GetWorkingDirectory(buffer, sizeof(buffer)))) contents.workingFolder = buffer;
            if (SUCCEEDED(link->GetIconLocation(buffer, sizeof(buffer), &contents.iconIndex)))
                contents.iconFile = buffer;
            result = contents;
        }
    }
    // Both interfaces must be released before COM is shut down for the thread.
    if (file != nullptr) file->Release();
    if (link != nullptr) link->Release();
    if (SUCCEEDED(com)) CoUninitialize();
    return result;
}

namespace {

std::string WindowText(HWND window) {
    char buffer[1024] = {};
    GetWindowTextA(window, buffer, sizeof(buffer));
    return buffer;
}

std::string ClassOf(HWND window) {
    char buffer[64] = {};
    GetClassNameA(window, buffer, sizeof(buffer));
    return buffer;
}

// EnumWindows lists the top-level windows of every process, hence the check of the owner. "#32770"
// is the system's class for dialogs, message boxes included. FALSE ends the enumeration at the
// first match.
BOOL CALLBACK FindOwnDialog(HWND window, LPARAM found) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == GetCurrentProcessId() && IsWindowVisible(window) && ClassOf(window) == "#32770") {
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }
    return TRUE;
}

// A Static without text, such as one that only shows an icon, is passed over; the first one with
// text wins.
BOOL CALLBACK FindStaticText(HWND child, LPARAM text) {
    if (ClassOf(child) == "Static") {
        std::string own = WindowText(child);
        if (!own.empty()) {
            *reinterpret_cast<std::string*>(text) = own;
            return FALSE;
        }
    }
    return TRUE;
}

}  // namespace

std::optional<ShownBox> AnswerMessageBox(BoxButton button, int timeoutMs) {
    // Only the sleeps are counted, not the time the searches take. With timeoutMs 50 it looks at
    // 0, 20 and 40; with 0 it never looks.
    for (int waited = 0; waited < timeoutMs; waited += 20) {
        HWND dialog = nullptr;
        EnumWindows(FindOwnDialog, reinterpret_cast<LPARAM>(&dialog));
        if (dialog != nullptr) {
            ShownBox box;
            box.caption = WindowText(dialog);
            EnumChildWindows(dialog, FindStaticText, reinterpret_cast<LPARAM>(&box.text));
            // Sends what a click on the button would send. It is posted, so this thread does not
            // wait for the dialog's, and it comes last because the caption and text are gone once
            // the box closes.
            PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(static_cast<int>(button), BN_CLICKED), 0);
            return box;
        }
        Sleep(20);
    }
    return std::nullopt;
}

void* FindExport(const std::string& libraryPath, const std::string& name) {
    // Takes no reference on the library, so the returned address is good only while something else
    // keeps it loaded.
    HMODULE module = GetModuleHandleA(libraryPath.c_str());
    if (module == nullptr) return nullptr;
    return reinterpret_cast<void*>(GetProcAddress(module, name.c_str()));
}

// Share mode 0 makes other opens for reading or writing fail while the handle lives. A missing
// file is created, and it stays behind afterwards.
ExclusiveHold::ExclusiveHold(const std::string& path)
    : handle_(CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                          nullptr)) {}

ExclusiveHold::~ExclusiveHold() {
    if (Held()) CloseHandle(handle_);
}

bool ExclusiveHold::Held() const { return handle_ != INVALID_HANDLE_VALUE; }

bool CanOpenForWriting(const std::string& path) {
    // Only an existing file is opened, so a missing one gives false and is not created.
    HANDLE handle = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    CloseHandle(handle);
    return true;
}

std::string SecurityRules(const std::string& path) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    const SECURITY_INFORMATION what = OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION;
    // This call returns its error code directly. On success the descriptor is ours to release with
    // LocalFree, separately from the text made of it below.
    if (GetNamedSecurityInfoA(path.c_str(), SE_FILE_OBJECT, what, nullptr, nullptr, nullptr, nullptr, &descriptor) !=
        ERROR_SUCCESS)
        return {};
    char* text = nullptr;
    std::string rules;
    if (ConvertSecurityDescriptorToStringSecurityDescriptorA(descriptor, SDDL_REVISION_1, what, &text, nullptr)) {
        rules = text;
        LocalFree(text);
    }
    LocalFree(descriptor);
    return rules;
}

bool Elevated() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return false;
    TOKEN_ELEVATION elevation{};
    DWORD size = 0;
    const bool elevated = GetTokenInformation(token, TokenElevation, &elevation, sizeof elevation, &size) &&
                          elevation.TokenIsElevated != 0;
    CloseHandle(token);
    return elevated;
}

bool UnderWine() {
    // Every Windows process has ntdll loaded, so a handle lookup is enough; Wine's own carries
    // this extra export.
    HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

}  // namespace harbex::platform::win32::probe
