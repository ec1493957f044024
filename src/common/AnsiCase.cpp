/*
 * Maps each byte through the table that AnsiUpperTable returns, so converting a text and comparing
 * two texts fold case identically.
 */
#include "common/AnsiCase.h"

namespace harbex {

std::string AnsiUpperCase(std::string_view text) {
    const unsigned char* upper = AnsiUpperTable();
    std::string result(text);
    for (char& c : result) c = static_cast<char>(upper[static_cast<unsigned char>(c)]);
    return result;
}

int AnsiCompareText(std::string_view a, std::string_view b) {
    const unsigned char* upper = AnsiUpperTable();
    const std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i) {
        const int ca = upper[static_cast<unsigned char>(a[i])];
        const int cb = upper[static_cast<unsigned char>(b[i])];
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    // The shared length matched here, so the shorter text sorts first: "ab" comes before "ABC".
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

}  // namespace harbex
