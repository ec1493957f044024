/*
 * Makes package text and day numbers fit to print on one line. Package text is converted to UTF-8
 * first and escaped afterwards, and a day number that cannot be parsed takes the same path.
 */
#include "tools/info/TerminalText.h"

#include <cstdio>

#include "common/DayNumbers.h"
#include "common/Errors.h"
#include "tools/common/Cp1252.h"

namespace harbex::info {

std::string EscapeControls(const std::string& utf8) {
    std::string shown;
    shown.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        char escape[8];
        if (c < 0x20 || c == 0x7F) {
            std::snprintf(escape, sizeof escape, "\\x%02X", c);
            // Line feeds and tabs are escaped too, so 0A shows as \x0A.
            shown += escape;
        } else if (c == 0xC2 && i + 1 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(utf8[i + 1]) <= 0x9F) {
            std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned char>(utf8[++i]));
            shown += escape;
        } else {
            shown += utf8[i];
        }
    }
    return shown;
}

// The order matters: in Windows-1252 the bytes C2 9B are two printable characters, which escaping
// first would take for a control.
std::string Shown(const std::string& cp1252) { return EscapeControls(tools::Cp1252ToUtf8(cp1252)); }

std::string DayText(int dayNumber) {
    const CalendarDate date = DateFromDayNumber(dayNumber);
    if (date.year < 1 || date.year > 9999) return "day " + std::to_string(dayNumber);
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
    return text;
}

std::string DayText(const std::string& dayNumber) {
    try {
        return DayText(ParseDayNumber(dayNumber));
    } catch (const EHarbex&) {
        return "\"" + EscapeControls(tools::Cp1252ToUtf8(dayNumber)) + "\" (no day number)";
    }
}

}  // namespace harbex::info
