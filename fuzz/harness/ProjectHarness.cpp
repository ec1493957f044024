#include <string>

#include "Harnesses.h"
#include "tools/build/ProjectLoader.h"

namespace harbex::fuzz {
namespace {

// The TOML library of Debian 12 (toml++ 3.3.0) reaches a
// __builtin_unreachable() when it asks whether one of these code points is
// whitespace (toml++ issues #190 and #295): where a key or a value may
// begin or end (e.g. "é = 1", "a = 6é", "a = \"x\"é") and after a backslash
// in a double-quoted string. That is a defect of the library, reported with
// the fuzzing results, not of the builder's reading of a project. Inputs
// that hold such a code point anywhere else than inside a string (and
// comments) are left out; inside strings, where component names and texts
// carry them, they are the builder's own Windows-1252 checks to fuzz.
bool IsDefectCodePoint(char32_t c) {
    return (c > 0xA0 && c < 0x49A) || (c >= 0x2C5E && c < 0x3058 && c != 0x3000) || (c >= 0xFB26 && c < 0xFEFF);
}

// The code point of the UTF-8 sequence at i, or 0 for ASCII and anything
// that is not a two- or three-byte sequence.
char32_t CodePointAt(const std::string& text, std::size_t i) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    if ((lead & 0xE0) == 0xC0 && i + 1 < text.size()) return (char32_t(lead & 0x1F) << 6) | (text[i + 1] & 0x3F);
    if ((lead & 0xF0) == 0xE0 && i + 2 < text.size())
        return (char32_t(lead & 0x0F) << 12) | (char32_t(text[i + 1] & 0x3F) << 6) | (text[i + 2] & 0x3F);
    return 0;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool ReachesLibraryDefect(const std::string& text) {
    std::string delimiter;  // of the string the scan is in; empty outside
    bool comment = false;
    char before = '\n';  // the last character outside strings that is not blank
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (comment) {
            if (c == '\n') comment = false;
        } else if (!delimiter.empty()) {
            if (c == '\\' && delimiter[0] == '"') {
                // The parser looks past blanks after a backslash.
                std::size_t next = i + 1;
                while (next < text.size() && IsBlank(text[next])) ++next;
                if (next < text.size() && IsDefectCodePoint(CodePointAt(text, next))) return true;
                ++i;
            } else if (text.compare(i, delimiter.size(), delimiter) == 0) {
                i += delimiter.size() - 1;
                delimiter.clear();
                before = c;
            } else if (c == '\n' && delimiter.size() == 1) {
                delimiter.clear();  // a one-line string ends at its line, where the parser gives up
                before = '\n';
            }
        } else if (c == '#') {
            comment = true;
        } else if ((c == '"' || c == '\'') && std::string_view("=[,{.\n").find(before) != std::string_view::npos) {
            // A quote where a key or a value begins opens a string; one
            // inside a bare value does not.
            delimiter = text.compare(i, 3, std::string(3, c)) == 0 ? std::string(3, c) : std::string(1, c);
            i += delimiter.size() - 1;
        } else if (IsDefectCodePoint(CodePointAt(text, i))) {
            return true;
        } else if (c == '\n' || !IsBlank(c)) {
            before = c;
        }
    }
    return false;
}

}  // namespace

void ParseProjectText(std::string_view input) {
    // A project may name a text table file beside it. The folder does not
    // exist, so relative names find nothing; absolute ones that reach
    // devices (an endless /dev/zero) are no test of the parser.
    const std::string text(input);
    if (text.find("/dev") != std::string::npos || text.find("/proc") != std::string::npos) return;
    if (ReachesLibraryDefect(text)) return;
    build::Diagnostics diagnostics("project.toml");
    build::Project project = build::ParseProject(text, "/nonexistent-harbex-fuzz/project.toml", diagnostics);
    diagnostics.Sorted();
    (void)project;
}

}  // namespace harbex::fuzz
