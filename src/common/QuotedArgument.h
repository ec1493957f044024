// Command lines built for a program started by this one: each argument in
// double quotes as the C runtime's argument splitting reads it back.
#pragma once

#include <string>
#include <vector>

namespace harbex {

// Backslashes before a quote, or before the closing one ("/dir=D:\"), are
// doubled, and a quote is escaped.
inline std::string QuotedArgument(const std::string& text) {
    std::string quoted = "\"";
    std::size_t backslashes = 0;
    for (char c : text) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, '\\');
    return quoted + "\"";
}

// The arguments quoted and joined by blanks.
inline std::string QuotedArguments(const std::vector<std::string>& args) {
    std::string line;
    for (const std::string& arg : args) line += (line.empty() ? "" : " ") + QuotedArgument(arg);
    return line;
}

}  // namespace harbex
