// A support library for the tests: each hook leaves a trace that the tests
// read back through the Inspect* exports, and some hooks fail on purpose.
// It needs no Windows header; the one system call it makes is declared here.
#include <cstdint>
#include <cstring>

extern "C" __declspec(dllimport) void __stdcall RaiseException(unsigned long code, unsigned long flags,
                                                               unsigned long count, const std::uintptr_t* args);

namespace {

char lastLogPath[512];
std::int32_t lastSelectionArgs[3];
int folderBufferWasZeroed;

}  // namespace

#define HOOK extern "C" __declspec(dllexport)

// 100 divided by the window handle: window 0 divides by zero.
HOOK int __stdcall AllowInstallation(void* window) {
    volatile int divisor = static_cast<int>(reinterpret_cast<std::uintptr_t>(window));
    return 100 / divisor;
}

// Reports whether the buffer arrived zero-filled, then writes its size.
HOOK void __stdcall GetSystemFolders(char* buffer, int size) {
    folderBufferWasZeroed = 1;
    for (int i = 0; i < size; ++i)
        if (buffer[i] != 0) folderBufferWasZeroed = 0;
    const char* text = "WINSYS=C:\\Sys";
    std::strncpy(buffer, text, static_cast<std::size_t>(size) - 1);
}

// Fills the whole buffer, leaving no terminator.
HOOK void __stdcall GetInstallFolders(char* buffer, int size) {
    std::memset(buffer, 'F', static_cast<std::size_t>(size));
}

// "crash" writes through a null pointer, "raise" raises an exception of its
// own code, "trap" executes an invalid instruction; any other name keeps
// the raw flags and sets selectable to 7 (a true that is not -1) and
// selected to 0.
HOOK void __stdcall GetComponentSelection(const char* name, std::int32_t* selectable, std::int32_t* selected,
                                          std::int32_t previouslyInstalled) {
    if (std::strcmp(name, "crash") == 0) {
        volatile std::int32_t* nowhere = nullptr;
        *nowhere = 1;
    }
    if (std::strcmp(name, "raise") == 0) RaiseException(0xE0484258u, 0, 0, nullptr);
    if (std::strcmp(name, "trap") == 0) __builtin_trap();
    lastSelectionArgs[0] = *selectable;
    lastSelectionArgs[1] = *selected;
    lastSelectionArgs[2] = previouslyInstalled;
    *selectable = 7;
    *selected = 0;
}

HOOK void __stdcall FinishDeployment(const char* logPath) {
    std::strncpy(lastLogPath, logPath, sizeof(lastLogPath) - 1);
}

HOOK long __stdcall DllRegisterServer() { return 0; }    // S_OK
HOOK long __stdcall DllUnregisterServer() { return 1; }  // S_FALSE: counts as failed

HOOK const char* __stdcall InspectLogPath() { return lastLogPath; }
HOOK const std::int32_t* __stdcall InspectSelectionArgs() { return lastSelectionArgs; }
HOOK int __stdcall InspectFolderBufferWasZeroed() { return folderBufferWasZeroed; }
