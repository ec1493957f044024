#include "platform/win32/Win32StandardError.h"

#include <windows.h>

#include <string>

namespace harbex::platform::win32 {
namespace {

class HandleSink : public TextSink {
public:
    void Write(std::string_view text) override {
        HANDLE handle = GetStdHandle(STD_ERROR_HANDLE);
        if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return;
        std::string lines;
        lines.reserve(text.size() + 2);
        for (char c : text) {
            if (c == '\n') lines += '\r';
            lines += c;
        }
        // A failed write has nowhere else to go: these are the lines that
        // stand in for the message boxes nobody may see.
        DWORD written = 0;
        WriteFile(handle, lines.data(), static_cast<DWORD>(lines.size()), &written, nullptr);
    }
};

}  // namespace

TextSink& StandardError() {
    static HandleSink sink;
    return sink;
}

}  // namespace harbex::platform::win32
