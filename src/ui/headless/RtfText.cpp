/*
 * Turns rich text into the plain bytes a reader would see, in one pass from left to right without
 * building a document. A stack of groups carries the settings that braces open and close, and
 * every visible character goes through one lambda that decides whether it is kept. Control words
 * either produce characters, change the current group or are ignored, so unknown formatting simply
 * vanishes. The result is single-byte text, not UTF-8.
 */
#include "ui/headless/RtfText.h"

#include <cctype>
#include <cstdlib>
#include <set>
#include <vector>

namespace harbex::ui::headless {
namespace {

// Destinations whose content is not part of the text.
const std::set<std::string>& SkippedDestinations() {
    // Names are matched exactly, in lower case, without the backslash or a numeric parameter.
    static const std::set<std::string> names = {"fonttbl",
                                                "colortbl",
                                                "stylesheet",
                                                "info",
                                                "pict",
                                                "header",
                                                "footer",
                                                "headerl",
                                                "headerr",
                                                "footerl",
                                                "footerr",
                                                "listtable",
                                                "listoverridetable",
                                                "rsidtbl",
                                                "generator",
                                                "xmlnstbl",
                                                "themedata",
                                                "colorschememapping",
                                                "datastore",
                                                "latentstyles",
                                                "pgdsctbl",
                                                "object",
                                                "filetbl",
                                                "revtbl",
                                                "fldinst"};
    return names;
}

// The settings in force between a pair of braces; an opening brace copies them and a closing one
// brings the outer ones back.
struct Group {
    bool skip = false;
    int unicodeSkip = 1;  // \ucN: characters that stand in for a \u character
};

// Gives 0 to 15, or -1 for anything else, which callers must check before calculating with it. The
// cast matters because tolower() is undefined for negative char values.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = char(std::tolower(static_cast<unsigned char>(c)));
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

bool LooksLikeRichText(const std::string& bytes) {
    // Input shorter than the prefix, even empty, compares as different and does not throw.
    return bytes.compare(0, 5, "{\\rtf") == 0 || bytes.compare(0, 6, "{\\urtf") == 0;
}

std::string RtfPlainText(const std::string& rtf) {
    std::string text;
    // Starts with one group so that back() is valid even in text without braces.
    std::vector<Group> groups(1);
    int pendingSkip = 0;  // fallback characters still to drop after a \u
    std::size_t i = 0;
    auto emit = [&](char c) {
        // Tested before the group's skip flag, so fallback characters use up the count even where
        // nothing is shown.
        if (pendingSkip > 0) {
            --pendingSkip;
            return;
        }
        if (!groups.back().skip) text += c;
    };
    while (i < rtf.size()) {
        char c = rtf[i];
        if (c == '{') {
            // The copy passes the skip flag on, so groups nested in a skipped destination stay
            // silent too.
            groups.push_back(groups.back());
            ++i;
            continue;
        }
        if (c == '}') {
            // A surplus closing brace is ignored, which keeps the outermost group on the stack.
            if (groups.size() > 1) groups.pop_back();
            ++i;
            continue;
        }
        // Bare line breaks only lay out the source; they give no text and do not count as fallback
        // characters.
        if (c == '\r' || c == '\n') {
            ++i;
            continue;
        }
        if (c != '\\') {
            emit(c);
            ++i;
            continue;
        }
        // A control symbol or word.
        ++i;
        if (i >= rtf.size()) break;
        char s = rtf[i];
        if (!std::isalpha(static_cast<unsigned char>(s))) {
            ++i;
            switch (s) {
                case '\\':
                case '{':
                case '}': emit(s); break;
                case '~': emit('\xA0'); break;
                case '_': emit('-'); break;
                // Marks a destination that readers may ignore if they do not know it; here the
                // rest of the group is always dropped.
                case '*': groups.back().skip = true; break;
                case '\'':
                    // For example \'e9 gives 14 * 16 + 9 = 233, appended as that byte with no code
                    // page conversion. Without two hex digits nothing is consumed, and what
                    // follows is read as ordinary input.
                    if (i + 1 < rtf.size() && HexValue(rtf[i]) >= 0 && HexValue(rtf[i + 1]) >= 0) {
                        emit(char(HexValue(rtf[i]) * 16 + HexValue(rtf[i + 1])));
                        i += 2;
                    }
                    break;
                // An escaped line break is a paragraph end. If the source has "\r\n" after the
                // backslash, the '\n' is left for the bare line break case above, so only one
                // break results.
                case '\r':
                case '\n':
                    emit('\r');
                    emit('\n');
                    break;
                default: break;  // \- and the rest show nothing
            }
            continue;
        }
        std::string word;
        while (i < rtf.size() && std::isalpha(static_cast<unsigned char>(rtf[i]))) word += rtf[i++];
        bool hasParam = false;
        long param = 0;
        std::size_t start = i;
        if (i < rtf.size() && (rtf[i] == '-' || std::isdigit(static_cast<unsigned char>(rtf[i])))) {
            ++i;
            while (i < rtf.size() && std::isdigit(static_cast<unsigned char>(rtf[i]))) ++i;
            param = std::strtol(rtf.substr(start, i - start).c_str(), nullptr, 10);
            hasParam = true;
        }
        // Just one space is swallowed; a second one is text.
        if (i < rtf.size() && rtf[i] == ' ') ++i;  // the delimiter belongs to the word

        if (SkippedDestinations().count(word)) {
            groups.back().skip = true;
        } else if (word == "par" || word == "line" || word == "sect" || word == "page") {
            emit('\r');
            emit('\n');
        } else if (word == "tab") {
            emit('\t');
        } else if (word == "emdash") {
            // This and the words below write the Windows-1252 bytes for their punctuation marks.
            emit('\x97');
        } else if (word == "endash") {
            emit('\x96');
        } else if (word == "bullet") {
            emit('\x95');
        } else if (word == "lquote") {
            emit('\x91');
        } else if (word == "rquote") {
            emit('\x92');
        } else if (word == "ldblquote") {
            emit('\x93');
        } else if (word == "rdblquote") {
            emit('\x94');
        } else if (word == "uc" && hasParam) {
            groups.back().unicodeSkip = int(param);
        } else if (word == "u" && hasParam) {
            long code = param < 0 ? param + 65536 : param;
            pendingSkip = 0;
            emit(code < 256 ? char(code) : '?');
            pendingSkip = groups.back().unicodeSkip;
        }
    }
    return text;
}

}  // namespace harbex::ui::headless
