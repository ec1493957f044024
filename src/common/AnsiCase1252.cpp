// Upper-casing by the Windows-1252 code page, for builds off Windows.
#include "common/AnsiCase.h"

#include <array>

namespace harbex {
namespace {

constexpr std::array<unsigned char, 256> MakeTable() {
    std::array<unsigned char, 256> table{};
    for (int i = 0; i < 256; ++i) table[i] = static_cast<unsigned char>(i);
    for (int c = 'a'; c <= 'z'; ++c) table[c] = static_cast<unsigned char>(c - 0x20);
    // Latin-1 small letters, except the division sign; sharp s and y with
    // diaeresis have no capital in this range.
    for (int c = 0xE0; c <= 0xFE; ++c)
        if (c != 0xF7) table[c] = static_cast<unsigned char>(c - 0x20);
    table[0x9A] = 0x8A;  // s caron
    table[0x9C] = 0x8C;  // oe ligature
    table[0x9E] = 0x8E;  // z caron
    table[0xFF] = 0x9F;  // y diaeresis
    return table;
}

constexpr std::array<unsigned char, 256> kUpper = MakeTable();

}  // namespace

const unsigned char* AnsiUpperTable() { return kUpper.data(); }

}  // namespace harbex
