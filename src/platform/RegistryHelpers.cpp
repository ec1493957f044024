// The typed conveniences of Registry, shared by every implementation.
#include "platform/Platform.h"

#include <cstring>

namespace harbex::platform {

std::optional<std::string> Registry::ReadString(RegRoot root, const std::string& key, const std::string& name,
                                                std::size_t maxBytes) {
    auto value = ReadValue(root, key, name);
    if (!value) return std::nullopt;
    // The limit is on the stored bytes, before the cut at the zero: with 261, a text of 260
    // characters and its zero still passes.
    if (value->data.size() > maxBytes) return std::nullopt;
    std::string text = value->data;
    auto zero = text.find('\0');
    if (zero != std::string::npos) text.resize(zero);
    // Data that is empty or starts with a zero byte gives the same answer as a missing value, so
    // callers cannot tell them apart.
    if (text.empty()) return std::nullopt;
    return text;
}

bool Registry::WriteString(RegRoot root, const std::string& key, const std::string& name, const std::string& value) {
    RegValue v;
    v.type = RegType::String;
    v.data = value;
    // RegValue holds raw bytes, so the terminating zero has to be part of the data.
    v.data.push_back('\0');
    return WriteValue(root, key, name, v);
}

std::optional<std::uint32_t> AsDword(const std::optional<RegValue>& value) {
    if (!value || value->data.size() != 4) return std::nullopt;
    std::uint32_t result = 0;
    // The lowest byte is stored first, so the loop runs from the last byte down: 34 12 00 00 (hex)
    // gives 0x1234. The unsigned cast keeps bytes from 0x80 up from being sign-extended into the
    // higher bits.
    for (int i = 3; i >= 0; --i) result = (result << 8) | static_cast<unsigned char>(value->data[i]);
    return result;
}

std::optional<std::uint32_t> Registry::ReadDword(RegRoot root, const std::string& key, const std::string& name) {
    return AsDword(ReadValue(root, key, name));
}

std::optional<std::uint32_t> RegKeyReader::ReadDword(const std::string& name) { return AsDword(ReadValue(name)); }

RegValue DwordValue(std::uint32_t number) {
    RegValue v;
    v.type = RegType::Dword;
    // Lowest byte first, the order AsDword reads back.
    for (int i = 0; i < 4; ++i) v.data.push_back(static_cast<char>((number >> (8 * i)) & 0xFF));
    return v;
}

bool Registry::WriteDword(RegRoot root, const std::string& key, const std::string& name, std::uint32_t value) {
    return WriteValue(root, key, name, DwordValue(value));
}

}  // namespace harbex::platform
