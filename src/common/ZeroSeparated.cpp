/*
 * Cuts a joined text at its zero bytes, skipping empty pieces; "a\0\0b" gives "a" and "b", and the
 * last piece needs no closing zero.
 */
#include "common/ZeroSeparated.h"

namespace harbex {

std::vector<std::string> SplitAtZeros(std::string_view joined) {
    std::vector<std::string> result;
    std::size_t start = 0;
    while (start < joined.size()) {
        std::size_t end = joined.find('\0', start);
        if (end == std::string_view::npos) end = joined.size();
        if (end > start) result.emplace_back(joined.substr(start, end - start));
        start = end + 1;
    }
    return result;
}

}  // namespace harbex
