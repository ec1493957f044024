#include "platform/win32/Win32Error.h"

#include "platform/win32/Win32Api.h"

namespace harbex::platform::win32 {

std::string SystemMessage(unsigned long code) {
    char* buffer = nullptr;
    DWORD length =
        FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, code, 0, reinterpret_cast<char*>(&buffer), 0, nullptr);
    std::string text;
    if (length != 0 && buffer != nullptr) text.assign(buffer, length);
    if (buffer != nullptr) LocalFree(buffer);
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' ')) text.pop_back();
    if (text.empty()) text = "System error, code: " + std::to_string(code);
    return text;
}

std::string LastErrorMessage() { return SystemMessage(GetLastError()); }

void ThrowLastError(const std::string& context, ErrorKind kind) {
    std::string message = LastErrorMessage();
    if (!context.empty()) message = context + ": " + message;
    throw EHarbex(message, kind);
}

}  // namespace harbex::platform::win32
