/*
 * Cuts a text block into lines and hands them out by a bounds-checked, zero-based number.
 */
#include "package/reader/TextTable.h"

#include "common/Errors.h"

namespace harbex::package {

std::vector<std::string> SplitLines(std::string_view text, std::size_t maxLines) {
    std::size_t zero = text.find('\0');
    if (zero != std::string_view::npos) text = text.substr(0, zero);
    std::vector<std::string> lines;
    std::size_t start = 0, i = 0;
    while (i < text.size() && lines.size() < maxLines) {
        char c = text[i];
        if (c != '\r' && c != '\n') {
            ++i;
            continue;
        }
        lines.emplace_back(text.substr(start, i - start));
        // CR LF is one break, but LF CR is two: "a\n\rb" gives "a", an empty line and "b".
        i += (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
        start = i;
    }
    // Takes a last line that has no break after it; for "a\n" start equals the size and nothing is
    // added.
    if (start < text.size() && lines.size() < maxLines) lines.emplace_back(text.substr(start));
    return lines;
}

const std::string& TextTable::GetText(int n) const {
    if (n < 0 || n >= Count())
        throw EHarbex("List index out of bounds (" + std::to_string(n) + ")", ErrorKind::ListIndex);
    return lines_[static_cast<std::size_t>(n)];
}

}  // namespace harbex::package
