// Random bytes from the system and a program run to its end: what the
// setup launcher needs to hand over to the engine.
#include "platform/win32/Win32Api.h"

#include <string>
#include <vector>

#include "platform/win32/Win32Parts.h"

namespace harbex::platform::win32 {

std::string SystemRandomBytes(std::size_t count) {
    // RtlGenRandom, exported by advapi32 (a known library) since Windows XP.
    using GenRandom = BOOLEAN(WINAPI*)(PVOID, ULONG);
    static GenRandom generate = [] {
        HMODULE advapi = GetModuleHandleA("advapi32.dll");
        if (!advapi) advapi = LoadLibraryA("advapi32.dll");
        return advapi
                   ? reinterpret_cast<GenRandom>(reinterpret_cast<void*>(GetProcAddress(advapi, "SystemFunction036")))
                   : GenRandom(nullptr);
    }();
    std::string bytes(count, '\0');
    if (!generate || !generate(bytes.data(), static_cast<ULONG>(count))) return {};
    return bytes;
}

std::optional<std::uint32_t> RunProgramAndWait(const std::string& program, const std::string& commandLine) {
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    std::vector<char> line(commandLine.begin(), commandLine.end());
    line.push_back('\0');
    if (!CreateProcessA(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return std::nullopt;
    CloseHandle(process.hThread);
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    const BOOL known = GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hProcess);
    if (!known) return std::nullopt;
    return static_cast<std::uint32_t>(code);
}

}  // namespace harbex::platform::win32
