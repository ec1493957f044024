// The two parts of a hint text "short|long".
#pragma once

#include <string>

namespace harbex::ui {

// The part before the first "|", or the whole text when it has none.
inline std::string GetShortHint(const std::string& hint) {
    auto bar = hint.find('|');
    return bar == std::string::npos ? hint : hint.substr(0, bar);
}

// The part after the first "|", or the whole text when it has none.
inline std::string GetLongHint(const std::string& hint) {
    auto bar = hint.find('|');
    return bar == std::string::npos ? hint : hint.substr(bar + 1);
}

}  // namespace harbex::ui
