// Editing the text of a profile (INI) file, as the profile API does.
#pragma once

#include <string>
#include <vector>

namespace harbex::platform::fake {

// The lines of a section (without the header), or empty when it is absent.
// Blank lines and ";" comments are left out, as the system leaves them out.
std::vector<std::string> IniSectionLines(const std::string& text, const std::string& section);
// Replaces the section's lines (adding the section at the end when absent).
std::string IniReplaceSection(const std::string& text, const std::string& section,
                              const std::vector<std::string>& lines);
// Sets key=value in the section: the first line of that key is replaced,
// otherwise the line is added after the section's last line.
std::string IniSetString(const std::string& text, const std::string& section, const std::string& key,
                         const std::string& value);

}  // namespace harbex::platform::fake
