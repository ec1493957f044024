// The package's user-interface texts, addressed by number.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "package/Format.h"

namespace harbex::package {

// Lines of a block's text: a line ends at CR, LF or CR LF, a zero byte ends
// the whole text, and a break at the very end starts no further line. No
// more than maxLines are taken; the rest of the text is not looked at.
std::vector<std::string> SplitLines(std::string_view text, std::size_t maxLines = static_cast<std::size_t>(-1));

class TextTable {
public:
    TextTable() = default;
    explicit TextTable(std::vector<std::string> lines) : lines_(std::move(lines)) {}
    // The texts the engine uses; lines after them are not read.
    static TextTable FromBlock(std::string_view block) { return TextTable(SplitLines(block, format::kTextTableLines)); }

    // Text number n; throws EHarbex(ListIndex) for a number the table lacks.
    const std::string& GetText(int n) const;
    int Count() const { return static_cast<int>(lines_.size()); }
    const std::vector<std::string>& Lines() const { return lines_; }

private:
    std::vector<std::string> lines_;
};

}  // namespace harbex::package
