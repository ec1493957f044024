/*
 * Turns script lines into steps and converts between raw text and its quoted form. ParseStep
 * relies on SplitWords for quotes, escapes and comments, then takes the first word as the command
 * and the rest as arguments. OptionValue and ParseNumber interpret single words after that split,
 * while Quote goes the other way and builds a quoted word from text. The functions keep no state
 * between calls.
 */
#include "Script.h"

#include <cctype>
#include <cstdio>
#include <stdexcept>

namespace harbex::driver {

std::vector<std::string> SplitWords(const std::string& line) {
    std::vector<std::string> words;
    std::string word;
    // inWord is kept apart from word being non-empty, so that "" yields an empty word instead of
    // none.
    bool inWord = false, quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (quoted) {
            if (c == '"') {
                quoted = false;
            } else if (c == '\\' && i + 1 < line.size()) {
                char n = line[i + 1];
                switch (n) {
                    case 'r':
                        word += '\r';
                        ++i;
                        break;
                    case 'n':
                        word += '\n';
                        ++i;
                        break;
                    case 't':
                        word += '\t';
                        ++i;
                        break;
                    case '\\':
                        word += '\\';
                        ++i;
                        break;
                    case '"':
                        word += '"';
                        ++i;
                        break;
                    // Adds just the backslash and leaves i alone; the next pass appends the
                    // following character. Quoted C:\Programs therefore keeps its \P.
                    default: word += c; break;
                }
            } else {
                word += c;
            }
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
        } else if (c == '#' && !inWord) {
            // Reached just when '#' starts a word, so a#b stays whole. Words already finished are
            // kept.
            break;
        } else if (c == '"') {
            // An opening quote doesn't end the current word: text="a b" becomes the one word
            // text=a b.
            quoted = inWord = true;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (quoted) throw std::invalid_argument("unterminated quote");
    // The last word has no blank after it to push it.
    if (inWord) words.push_back(word);
    return words;
}

std::optional<Step> ParseStep(const std::string& line, int lineNumber) {
    auto words = SplitWords(line);
    if (words.empty()) return std::nullopt;
    Step step;
    step.line = lineNumber;
    step.command = words.front();
    step.args.assign(words.begin() + 1, words.end());
    return step;
}

std::optional<std::string> OptionValue(const std::string& word, const std::string& name) {
    // The '=' must follow the name directly: with the name "time", the word "timeout=50" gives
    // nullopt. "time=" gives an empty value, which differs from nullopt.
    if (word.size() > name.size() && word.compare(0, name.size(), name) == 0 && word[name.size()] == '=')
        return word.substr(name.size() + 1);
    return std::nullopt;
}

std::string Quote(const std::string& text) {
    std::string out = "\"";
    // Unsigned, so bytes from 0x80 up don't turn negative and pass the control character test
    // below.
    for (unsigned char c : text) {
        switch (c) {
            case '\r': out += "\\r"; break;
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\x%02X", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out + "\"";
}

std::optional<long long> ParseNumber(const std::string& text) {
    std::size_t i = (!text.empty() && text[0] == '-') ? 1 : 0;
    // Rejects empty text and a lone "-". At most 18 digits are taken, so the largest value is
    // 999999999999999999, which fits in a long long and lets the loop run without an overflow
    // check.
    if (i == text.size() || text.size() - i > 18) return std::nullopt;
    long long value = 0;
    for (std::size_t k = i; k < text.size(); ++k) {
        if (!std::isdigit(static_cast<unsigned char>(text[k]))) return std::nullopt;
        value = value * 10 + (text[k] - '0');
    }
    return i ? -value : value;
}

}  // namespace harbex::driver
