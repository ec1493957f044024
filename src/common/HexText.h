// Bytes written as lower-case hexadecimal digits, two per byte: digests
// and random names.
#pragma once

#include <string>
#include <string_view>

namespace harbex {

inline std::string HexText(std::string_view bytes) {
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (unsigned char b : bytes) {
        text += kDigits[b >> 4];
        text += kDigits[b & 15];
    }
    return text;
}

}  // namespace harbex
