// Upper-casing by the system's own ANSI code page.
//
// A single-byte code page maps each byte on its own, so asking the system
// once for all 256 values gives the same result as CharUpperBuffA on any
// text, without a system call per comparison.
#include "common/AnsiCase.h"

#include <windows.h>

#include <array>

namespace harbex {
namespace {

std::array<unsigned char, 256> AskSystem() {
    std::array<unsigned char, 256> table{};
    char bytes[256];
    for (int i = 0; i < 256; ++i) bytes[i] = static_cast<char>(i);
    // The zero byte is left out: it is no letter, and the call stops at none.
    CharUpperBuffA(bytes + 1, 255);
    for (int i = 0; i < 256; ++i) table[i] = static_cast<unsigned char>(bytes[i]);
    return table;
}

}  // namespace

const unsigned char* AnsiUpperTable() {
    static const std::array<unsigned char, 256> table = AskSystem();
    return table.data();
}

}  // namespace harbex
