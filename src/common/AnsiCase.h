// Case-insensitive text in the system's single-byte code page.
//
// Upper-casing follows the code page (Windows-1252 rules off Windows, the
// system's own on Windows). Comparison upper-cases both sides and then
// compares bytes, so two texts compare equal exactly when their upper-case
// forms are equal: the order is total and agrees with equality, which the
// sorted lists and their merges rely on.
#pragma once

#include <string>
#include <string_view>

namespace harbex {

// The upper-case form of every byte value (256 entries).
const unsigned char* AnsiUpperTable();

inline char AnsiUpperChar(char c) { return static_cast<char>(AnsiUpperTable()[static_cast<unsigned char>(c)]); }

std::string AnsiUpperCase(std::string_view text);

// <0, 0 or >0 as a sorts before, equal to or after b ignoring case.
int AnsiCompareText(std::string_view a, std::string_view b);

inline bool AnsiSameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && AnsiCompareText(a, b) == 0;
}

// A strict weak order for std::map / std::set keyed by texts ignoring case.
struct AnsiLessText {
    bool operator()(std::string_view a, std::string_view b) const { return AnsiCompareText(a, b) < 0; }
};

}  // namespace harbex
