// Small types shared by several subsystems.
#pragma once

#include <cstdint>
#include <string>

namespace harbex {

// A stored font: the background window's two texts (38 bytes in the package).
struct FontRecord {
    std::string name;          // at most 31 characters
    std::uint32_t colour = 0;  // red in the lowest byte
    std::uint8_t size = 0;     // points
    std::uint8_t style = 0;    // bit 0 bold, 1 italic, 2 underline, 3 strike-out

    bool Bold() const { return style & 1; }
    bool Italic() const { return style & 2; }
    bool Underline() const { return style & 4; }
    bool StrikeOut() const { return style & 8; }
};

}  // namespace harbex
