// Package texts are single-byte Windows-1252; project files and the tools'
// output are UTF-8.
#pragma once

#include <optional>
#include <string>

namespace harbex::tools {

// nullopt when the text is not valid UTF-8 or holds a character that
// Windows-1252 cannot spell.
std::optional<std::string> Utf8ToCp1252(const std::string& utf8);

// Every byte decodes; the five unassigned bytes become their C1 controls.
std::string Cp1252ToUtf8(const std::string& text);

}  // namespace harbex::tools
