/*
 * Starts a program, watches it through its process handle and can end it. Start resolves the
 * program's path, builds one quoted command line and keeps the handle and id of the new process.
 * The other methods work on that handle, and without one they report not running, not ended or no
 * exit code. The handle is closed by the destructor or when a later Start succeeds.
 */
#include "driver/win32/ChildProcess.h"

#include <windows.h>

namespace harbex::driver {
namespace {

// Keeps the trailing slash, so a file name can be appended directly.
std::string DriverFolder() {
    char path[MAX_PATH] = {};
    DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string s(path, n);
    auto slash = s.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : s.substr(0, slash + 1);
}

std::string Resolve(const std::string& program) {
    if (program.find_first_of("\\/:") != std::string::npos) return program;
    std::string beside = DriverFolder() + program;
    if (GetFileAttributesA(beside.c_str()) != INVALID_FILE_ATTRIBUTES) return beside;
    // Not found beside the driver: the bare name goes on to CreateProcess, which does its own
    // search.
    return program;
}

std::string SystemMessage(DWORD error) {
    char* text = nullptr;
    // The system allocates the buffer and stores its address in text, so it must be released with
    // LocalFree. On failure text stays null and the number is shown instead.
    FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                   error, 0, reinterpret_cast<LPSTR>(&text), 0, nullptr);
    std::string message = text ? text : "error " + std::to_string(error);
    if (text) LocalFree(text);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) message.pop_back();
    return message;
}

}  // namespace

std::string QuoteArgument(const std::string& arg) {
    if (!arg.empty() && arg.find_first_of(" \t\"") == std::string::npos) return arg;
    // Backslashes double only before a quote, the C runtime's rule.
    std::string out = "\"";
    std::size_t backslashes = 0;
    for (char c : arg) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // For a\"b one backslash is pending at the quote, so 1 * 2 + 1 = 3 are written: two read
        // back as one, the third escapes the quote.
        out.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        out += c;
    }
    out.append(backslashes * 2, '\\');
    return out + "\"";
}

ChildProcess::~ChildProcess() {
    if (process_) CloseHandle(process_);
}

std::string ChildProcess::Start(const std::string& program, const std::vector<std::string>& args) {
    std::string path = Resolve(program);
    std::string commandLine = QuoteArgument(path);
    for (const auto& a : args) commandLine += " " + QuoteArgument(a);
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    // CreateProcessA takes a non-const command line, so it gets a writable, null-terminated copy.
    std::vector<char> buffer(commandLine.begin(), commandLine.end());
    buffer.push_back('\0');
    if (!CreateProcessA(nullptr, buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return path + ": " + SystemMessage(GetLastError());
    CloseHandle(pi.hThread);
    // Closing the earlier handle doesn't end that program; it merely can no longer be watched from
    // here.
    if (process_) CloseHandle(process_);
    process_ = pi.hProcess;
    id_ = pi.dwProcessId;
    return {};
}

bool ChildProcess::Running() const { return process_ && WaitForSingleObject(process_, 0) == WAIT_TIMEOUT; }

bool ChildProcess::WaitForExit(unsigned timeoutMs) {
    return process_ && WaitForSingleObject(process_, timeoutMs) == WAIT_OBJECT_0;
}

std::optional<std::uint32_t> ChildProcess::ExitCode() const {
    DWORD code = 0;
    // Running is asked first because GetExitCodeProcess also succeeds for a live process,
    // reporting STILL_ACTIVE as its code.
    if (!process_ || Running() || !GetExitCodeProcess(process_, &code)) return std::nullopt;
    return code;
}

void ChildProcess::Terminate() {
    if (Running()) {
        TerminateProcess(process_, 1);
        // TerminateProcess returns before the process is gone, so this waits up to five seconds
        // for it to end.
        WaitForSingleObject(process_, 5000);
    }
}

}  // namespace harbex::driver
