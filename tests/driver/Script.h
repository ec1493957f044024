// The UI driver's script language: lines of words, one step per line.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace harbex::driver {

// Words are separated by blanks. Double quotes group words, anywhere in a
// word (text="Install now" is one word); inside them \r \n \t \\ and \"
// stand for themselves escaped and any other backslash is kept, so Windows
// paths need no doubling. A '#' that starts a word outside quotes begins a
// comment. Throws std::invalid_argument on an unterminated quote.
std::vector<std::string> SplitWords(const std::string& line);

struct Step {
    int line = 0;
    std::string command;
    std::vector<std::string> args;
};

// nullopt for an empty or comment-only line.
std::optional<Step> ParseStep(const std::string& line, int lineNumber);

// A word's "name=value" form: the value when the word starts with name=.
std::optional<std::string> OptionValue(const std::string& word, const std::string& name);

// Text in double quotes with the escapes SplitWords reads, so that what the
// driver prints can be pasted back into a script.
std::string Quote(const std::string& text);

// A whole decimal number ("-1", "1639"); nullopt for anything else.
std::optional<long long> ParseNumber(const std::string& text);

}  // namespace harbex::driver
