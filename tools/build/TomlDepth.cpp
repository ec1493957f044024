#include "tools/build/TomlDepth.h"

#include <cctype>

namespace harbex::build {
namespace {

bool IsBareKeyChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-'; }

}  // namespace

std::optional<Where> FirstTooDeep(std::string_view text, int limit) {
    Where at{1, 1};
    int depth = 0;  // open brackets and braces
    int dots = 0;   // the dotted key being read: its dots so far
    bool afterKeyPart = false;
    std::size_t i = 0;
    auto advance = [&](std::size_t n) {
        for (std::size_t k = 0; k < n && i < text.size(); ++k, ++i) {
            if (text[i] == '\n') {
                ++at.line;
                at.column = 1;
            } else {
                ++at.column;
            }
        }
    };
    auto skipString = [&]() {
        const char quote = text[i];
        const bool multi = text.substr(i, 3) == std::string(3, quote);
        const std::string_view end =
            multi ? std::string_view(quote == '"' ? "\"\"\"" : "'''") : std::string_view(quote == '"' ? "\"" : "'");
        advance(multi ? 3 : 1);
        while (i < text.size()) {
            if (quote == '"' && text[i] == '\\') {
                advance(2);
                continue;
            }
            if (text.substr(i, end.size()) == end) {
                advance(end.size());
                return;
            }
            if (!multi && text[i] == '\n') return;  // an unclosed string: the parser says so
            advance(1);
        }
    };
    while (i < text.size()) {
        const char c = text[i];
        if (c == '"' || c == '\'') {
            skipString();
            afterKeyPart = true;
            continue;
        }
        if (c == '#') {
            while (i < text.size() && text[i] != '\n') advance(1);
            continue;
        }
        if (c == '[' || c == '{') {
            if (++depth > limit) return at;
            dots = 0;
            afterKeyPart = false;
        } else if (c == ']' || c == '}') {
            if (depth > 0) --depth;
            dots = 0;
            afterKeyPart = false;
        } else if (c == '.') {
            if (afterKeyPart && ++dots + depth > limit) return at;
            afterKeyPart = false;
        } else if (IsBareKeyChar(c)) {
            afterKeyPart = true;
        } else if (c != ' ' && c != '\t') {
            dots = 0;
            afterKeyPart = false;
        }
        advance(1);
    }
    return std::nullopt;
}

}  // namespace harbex::build
