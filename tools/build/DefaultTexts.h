// The built-in English text table and the placeholders each text carries.
#pragma once

#include <string>
#include <vector>

namespace harbex::build {

inline constexpr int kTextCount = 79;
// A text table file may end after the texts every package has.
inline constexpr int kTextCountShort = 75;

// Text n of the default table (n in 0..78).
const std::vector<std::string>& DefaultTexts();

// The format placeholders text n must carry, in order ("" for none,
// "s", "sd", "ss", ...).
const char* TextPlaceholders(int n);

// The format placeholders of a text, in order ("%%" is a literal percent
// sign); nullopt-like empty error when a "%" starts no known placeholder.
struct PlaceholderScan {
    std::string kinds;   // one letter per placeholder
    bool stray = false;  // a "%" followed by neither s, d nor %
};
PlaceholderScan ScanPlaceholders(const std::string& text);

// Empty when text n may stand as given, else the reason it may not.
std::string CheckText(int n, const std::string& text);
// Texts 66 and 67 share one placeholder between them.
std::string CheckErrorPromptPair(const std::string& text66, const std::string& text67);

}  // namespace harbex::build
