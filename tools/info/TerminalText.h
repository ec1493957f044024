// Text from a package as the inspector prints it: a package is anybody's
// file, and control characters in its names would reach the terminal of
// whoever inspects it (retitling it, clearing the screen).
#pragma once

#include <string>

namespace harbex::info {

// utf8 with every control character (C0, DEL and C1) written as \xHH
// (\u00HH for C1), so that it shows instead of acting.
std::string EscapeControls(const std::string& utf8);

// A Windows-1252 text of the package, converted and escaped.
std::string Shown(const std::string& cp1252);

// A day number of the package (days from 30 December 1899) as YYYY-MM-DD;
// the number itself when it lies outside the years 1..9999.
std::string DayText(int dayNumber);
std::string DayText(const std::string& dayNumber);

}  // namespace harbex::info
