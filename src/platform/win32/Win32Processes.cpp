// Random bytes from the system and a program run to its end: what the
// setup launcher needs to hand over to the engine.
#include "platform/win32/Win32Api.h"

#include <shellapi.h>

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

bool HoldsFullRights() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return true;
    TOKEN_ELEVATION elevation{};
    DWORD size = 0;
    const BOOL told = GetTokenInformation(token, TokenElevation, &elevation, sizeof elevation, &size);
    CloseHandle(token);
    // Before Vista the token has no elevation to tell: the account's rights
    // are all there are.
    return !told || elevation.TokenIsElevated != 0;
}

ElevatedRun RunElevatedAndWait(const std::string& program, const std::string& parameters) {
    SHELLEXECUTEINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
    info.lpVerb = "runas";
    info.lpFile = program.c_str();
    info.lpParameters = parameters.c_str();
    info.nShow = SW_SHOWNORMAL;
    if (!ShellExecuteExA(&info) || !info.hProcess) {
        const bool declined = GetLastError() == ERROR_CANCELLED;
        return {declined ? ElevatedRun::Outcome::Cancelled : ElevatedRun::Outcome::Failed, 0};
    }
    WaitForSingleObject(info.hProcess, INFINITE);
    DWORD code = 0;
    const BOOL known = GetExitCodeProcess(info.hProcess, &code);
    CloseHandle(info.hProcess);
    if (!known) return {ElevatedRun::Outcome::Failed, 0};
    return {ElevatedRun::Outcome::Ended, static_cast<std::uint32_t>(code)};
}

}  // namespace harbex::platform::win32
