#include "platform/win32/Win32Api.h"

#include "platform/win32/Hardening.h"
#include "platform/win32/QuietErrors.h"

#include <delayimp.h>

#include <cstring>

namespace harbex::platform::win32 {

namespace {

// Declared here so that the headers of older systems need not have them.
constexpr DWORD kSearchSystem32 = 0x00000800;       // LOAD_LIBRARY_SEARCH_SYSTEM32
constexpr DWORD kSearchDllLoadDir = 0x00000100;     // LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR
constexpr DWORD kSafeSearchMode = 0x00000001;       // BASE_SEARCH_PATH_ENABLE_SAFE_SEARCHMODE
constexpr DWORD kSearchModePermanent = 0x00008000;  // BASE_SEARCH_PATH_PERMANENT
constexpr DWORD kDepEnable = 0x00000001;            // PROCESS_DEP_ENABLE

// Libraries that system libraries load by name long after start-up (themes,
// the window manager, cryptography, the shell's helpers) and that are not
// in the system's list of known libraries, and the programs' own delayed
// imports. Loading them once by full path from the system folder makes
// every later load by name find the copy already in the process. That
// covers systems where the default search cannot be restricted, and system
// libraries that resolve their own delayed imports with the search path
// the process started with (Wine does so, whatever the default is).
// The common controls are left out on purpose: the manifest chooses their
// version, and a load by path would bypass that choice.
const char* const kPreloaded[] = {
    "version.dll",  "msimg32.dll", "uxtheme.dll", "dwmapi.dll",  "cryptbase.dll", "userenv.dll", "profapi.dll",
    "setupapi.dll", "apphelp.dll", "propsys.dll", "ntmarta.dll", "oleacc.dll",    "clbcatq.dll",
};

bool g_restricted = false;

template <typename Function>
Function Lookup(HMODULE module, const char* name) {
    return module == nullptr ? nullptr
                             : reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// The full path of a library in the system folder; empty when it does not fit.
bool SystemLibraryPath(const char* name, char (&path)[MAX_PATH]) {
    UINT length = GetSystemDirectoryA(path, MAX_PATH);
    if (length == 0 || length + 1 + std::strlen(name) >= MAX_PATH) return false;
    path[length] = '\\';
    std::strcpy(path + length + 1, name);
    return true;
}

// The libraries the programs import with delayed loading (not among the
// known libraries, so the loader would take them from the program's folder
// at start-up) are loaded here, on first use, from the system folder.
FARPROC WINAPI DelayLoadHook(unsigned notification, PDelayLoadInfo info) {
    if (notification != dliNotePreLoadLibrary || info == nullptr || info->szDll == nullptr) return nullptr;
    return reinterpret_cast<FARPROC>(LoadSystemLibrary(info->szDll));
}

}  // namespace

void* LoadSystemLibrary(const char* name) {
    char path[MAX_PATH];
    if (!SystemLibraryPath(name, path)) return nullptr;
    HMODULE module;
    {
        QuietErrors quiet;
        module = LoadLibraryA(path);
    }
    return module;
}

void HardenProcess() {
    HMODULE kernel = GetModuleHandleA("kernel32.dll");

    // Windows 8 and later, and Vista and 7 with update KB2533623: every load
    // by name, ours and the system libraries', searches the system folder only.
    auto setDefaultDllDirectories = Lookup<BOOL(WINAPI*)(DWORD)>(kernel, "SetDefaultDllDirectories");
    g_restricted = setDefaultDllDirectories != nullptr && setDefaultDllDirectories(kSearchSystem32) != FALSE;

    // Windows XP SP1 and later: the current folder leaves the library search.
    if (auto setDllDirectory = Lookup<BOOL(WINAPI*)(LPCSTR)>(kernel, "SetDllDirectoryA")) setDllDirectory("");

    // Windows XP SP3, Vista SP2 and later: program searches look at the
    // current folder after the system folders, for the rest of the process.
    if (auto setSearchPathMode = Lookup<BOOL(WINAPI*)(DWORD)>(kernel, "SetSearchPathMode"))
        setSearchPathMode(kSafeSearchMode | kSearchModePermanent);

    // Windows XP SP3 and later, where the system policy leaves DEP to the
    // program; newer systems already go by the NX flag of the program file.
    // ATL thunk emulation stays on for old support libraries.
    if (auto setDepPolicy = Lookup<BOOL(WINAPI*)(DWORD)>(kernel, "SetProcessDEPPolicy")) setDepPolicy(kDepEnable);

    for (const char* name : kPreloaded) LoadSystemLibrary(name);
}

bool LibrarySearchRestricted() { return g_restricted; }

unsigned long OwnFolderLoadFlags() {
    return g_restricted ? (kSearchDllLoadDir | kSearchSystem32) : LOAD_WITH_ALTERED_SEARCH_PATH;
}

}  // namespace harbex::platform::win32

// The delayed-load helper of the runtime calls this before each library it
// loads; a module returned here is used instead of a load by name.
extern "C" {
PfnDliHook __pfnDliNotifyHook2 = harbex::platform::win32::DelayLoadHook;
}
