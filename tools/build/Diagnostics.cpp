#include "tools/build/Diagnostics.h"

#include <algorithm>
#include <cstdio>

#include "tools/common/Cp1252.h"

namespace harbex::build {

void Diagnostics::Error(const Where& where, const std::string& message) { ErrorIn(fileName_, where, message); }

void Diagnostics::ErrorIn(const std::string& fileName, const Where& where, const std::string& message) {
    std::string line = fileName;
    if (where.line > 0) line += ":" + std::to_string(where.line);
    lines_.push_back(line + ": " + message);
    // Pushed together with the line above, so that entry i of both lists belongs to the same
    // mistake.
    order_.emplace_back(fileName != fileName_, where.line);
}

void Diagnostics::Warning(const Where& where, const std::string& message) {
    std::string line = fileName_;
    if (where.line > 0) line += ":" + std::to_string(where.line);
    warnings_.push_back(line + ": warning: " + message);
}

std::vector<std::string> Diagnostics::Sorted() const {
    std::vector<std::size_t> index(lines_.size());
    for (std::size_t i = 0; i < index.size(); ++i) index[i] = i;
    // Pairs compare by the flag first, and false sorts before true: (false, 0), (false, 12),
    // (true, 3). The stable sort keeps mistakes on one line in the order they were found.
    std::stable_sort(index.begin(), index.end(), [&](std::size_t a, std::size_t b) { return order_[a] < order_[b]; });
    std::vector<std::string> sorted;
    for (std::size_t i : index) sorted.push_back(lines_[i]);
    return sorted;
}

std::string ControlCharacterProblem(const std::string& text, bool lineBreaks) {
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((lineBreaks && (c == '\r' || c == '\n')) || c == '\t') continue;
        if (byte < 0x20 || byte == 0x7F) {
            char code[8];
            std::snprintf(code, sizeof code, "U+%04X", byte);
            return std::string("holds the control character ") + code + " (only tabs" +
                   (lineBreaks ? " and line breaks" : "") + " may stand in a text)";
        }
    }
    return {};
}

std::optional<std::string> PackageText(const std::string& utf8, const Where& where, Diagnostics& diagnostics,
                                       const std::string& what) {
    auto text = tools::Utf8ToCp1252(utf8);
    if (!text) {
        diagnostics.Error(where, what + " holds a character that Windows-1252 cannot spell");
    } else if (std::string why = ControlCharacterProblem(*text, true); !why.empty()) {
        diagnostics.Error(where, what + " " + why);
        return std::nullopt;
    }
    return text;
}

}  // namespace harbex::build
