// A control's font: name, size in points, colour and style.
#pragma once

#include <cstdint>
#include <string>

#include "common/HarbexTypes.h"
#include "ui/Types.h"

namespace harbex::ui {

enum TFontStyle : std::uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

struct TFont {
    std::string name = "MS Sans Serif";
    int size = 8;  // points
    TColor color = clWindowText;
    std::uint8_t style = 0;  // TFontStyle bits, the same bits as a FontRecord's
    // Where the named font is missing, another fixed-pitch font stands in.
    bool fixedPitch = false;

    bool Bold() const { return style & fsBold; }
    bool Italic() const { return style & fsItalic; }
    bool Underline() const { return style & fsUnderline; }
    bool StrikeOut() const { return style & fsStrikeOut; }

    bool operator==(const TFont& o) const {
        return name == o.name && size == o.size && color == o.color && style == o.style && fixedPitch == o.fixedPitch;
    }
    bool operator!=(const TFont& o) const { return !(*this == o); }

    // A font stored in a package; its colour is a plain RGB value.
    static TFont FromRecord(const FontRecord& record) {
        TFont font;
        font.name = record.name;
        font.size = record.size;
        font.color = record.colour & 0x00FFFFFF;
        font.style = record.style & 0x0F;
        return font;
    }
};

}  // namespace harbex::ui
