#include "platform/win32/Win32Api.h"

#include "platform/win32/WideText.h"

namespace harbex::platform::win32 {

WideText::WideText(const std::string& text) {
    const int length = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
    chars_.assign(std::size_t(length > 0 ? length : 1), L'\0');
    if (length > 0) MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, chars_.data(), length);
}

}  // namespace harbex::platform::win32
