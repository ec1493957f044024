/*
 * Reads and edits INI text by splitting it into lines, finding the section's range of lines,
 * changing that range and joining everything again. Nothing is kept between calls; each edit
 * returns the whole new text. Joining ends every line with CR LF, so an edit also converts bare LF
 * endings and completes an unfinished last line.
 */
#include "platform/fake/IniText.h"

#include "common/AnsiCase.h"

namespace harbex::platform::fake {
namespace {

std::string Trim(const std::string& s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // A final line break adds no empty line, while blank lines in between are kept: "a\n\nb\n"
    // gives "a", "" and "b".
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

std::string JoinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += line + "\r\n";
    return text;
}

// Without a section, any header matches, which is how FindSection sees where a body stops. Spaces
// around the name and text after the bracket are ignored, so " [ Main ] x" is the header of
// "Main".
bool IsHeader(const std::string& line, const std::string* section = nullptr) {
    const std::string t = Trim(line);
    if (t.size() < 2 || t.front() != '[') return false;
    const auto close = t.find(']');
    if (close == std::string::npos) return false;
    return !section || AnsiSameText(Trim(t.substr(1, close - 1)), *section);
}

// [begin, end) of the section's body lines within lines; begin = npos when absent.
std::pair<std::size_t, std::size_t> FindSection(const std::vector<std::string>& lines, const std::string& section) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // The first matching header wins; a later section of the same name is neither read nor
        // changed.
        if (!IsHeader(lines[i], &section)) continue;
        std::size_t end = i + 1;
        while (end < lines.size() && !IsHeader(lines[end])) ++end;
        // Trailing blank lines belong to the gap before the next section.
        while (end > i + 1 && Trim(lines[end - 1]).empty()) --end;
        // For "[A]", "x=1", "", "[B]", section A gives {1, 2}. A section without a body gives
        // begin equal to end, so insertions land right below its header.
        return {i + 1, end};
    }
    return {std::string::npos, std::string::npos};
}

std::string KeyOf(const std::string& line) {
    const auto eq = line.find('=');
    return Trim(eq == std::string::npos ? line : line.substr(0, eq));
}

}  // namespace

std::vector<std::string> IniSectionLines(const std::string& text, const std::string& section) {
    const auto lines = SplitLines(text);
    const auto [begin, end] = FindSection(lines, section);
    std::vector<std::string> result;
    if (begin == std::string::npos) return result;
    for (std::size_t i = begin; i < end; ++i) {
        const std::string t = Trim(lines[i]);
        // Lines without "=" are returned too, and all lines come back trimmed.
        if (!t.empty() && t[0] != ';') result.push_back(t);
    }
    return result;
}

std::string IniReplaceSection(const std::string& text, const std::string& section,
                              const std::vector<std::string>& body) {
    auto lines = SplitLines(text);
    const auto [begin, end] = FindSection(lines, section);
    if (begin == std::string::npos) {
        lines.push_back("[" + section + "]");
        lines.insert(lines.end(), body.begin(), body.end());
    } else {
        // The header and the blank lines after the body lie outside the range, so both survive,
        // even when the new body is empty.
        lines.erase(lines.begin() + begin, lines.begin() + end);
        lines.insert(lines.begin() + begin, body.begin(), body.end());
    }
    return JoinLines(lines);
}

std::string IniSetString(const std::string& text, const std::string& section, const std::string& key,
                         const std::string& value) {
    auto lines = SplitLines(text);
    const auto [begin, end] = FindSection(lines, section);
    const std::string entry = key + "=" + value;
    if (begin == std::string::npos) {
        lines.push_back("[" + section + "]");
        lines.push_back(entry);
        return JoinLines(lines);
    }
    for (std::size_t i = begin; i < end; ++i) {
        // KeyOf returns the whole line when there is no "=", so the second test keeps a bare
        // "Name" from passing as an entry. A line ";Name=1" has the key ";Name" and does not match
        // either.
        if (AnsiSameText(KeyOf(lines[i]), key) && lines[i].find('=') != std::string::npos) {
            lines[i] = entry;
            return JoinLines(lines);
        }
    }
    // Since end stops before trailing blank lines, the new entry joins the body and the gap before
    // the next section stays.
    lines.insert(lines.begin() + end, entry);
    return JoinLines(lines);
}

}  // namespace harbex::platform::fake
