// Value types of the window kit: colours, geometry, mouse, keys, cursors.
#pragma once

#include <cstdint>

namespace harbex::ui {

// 0x00BBGGRR, red in the lowest byte. Values with the top bit set name a
// system colour (the low byte is the system's colour index); the backend
// resolves them with ColorToRGB.
using TColor = std::uint32_t;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clNavy = 0x800000;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clSilver = 0xC0C0C0;

inline constexpr TColor kSystemColorFlag = 0x80000000u;
inline constexpr TColor clActiveCaption = kSystemColorFlag | 2;
inline constexpr TColor clWindow = kSystemColorFlag | 5;
inline constexpr TColor clWindowText = kSystemColorFlag | 8;
inline constexpr TColor clBtnFace = kSystemColorFlag | 15;
inline constexpr TColor clBtnShadow = kSystemColorFlag | 16;
inline constexpr TColor clGrayText = kSystemColorFlag | 17;
inline constexpr TColor clBtnText = kSystemColorFlag | 18;
inline constexpr TColor clBtnHighlight = kSystemColorFlag | 20;
inline constexpr TColor clHotLight = kSystemColorFlag | 26;  // hyperlinks

inline constexpr bool IsSystemColor(TColor c) { return (c & kSystemColorFlag) != 0; }
inline constexpr int SystemColorIndex(TColor c) { return static_cast<int>(c & 0xFF); }

inline constexpr std::uint8_t RedOf(TColor c) { return c & 0xFF; }
inline constexpr std::uint8_t GreenOf(TColor c) { return (c >> 8) & 0xFF; }
inline constexpr std::uint8_t BlueOf(TColor c) { return (c >> 16) & 0xFF; }
inline constexpr TColor MakeColor(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return TColor(r) | (TColor(g) << 8) | (TColor(b) << 16);
}

struct TPoint {
    int x = 0, y = 0;
    bool operator==(const TPoint& o) const { return x == o.x && y == o.y; }
};

struct TSize {
    int cx = 0, cy = 0;
    bool operator==(const TSize& o) const { return cx == o.cx && cy == o.cy; }
};

// Right and bottom are exclusive, as in GDI.
struct TRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool Contains(TPoint p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    bool operator==(const TRect& o) const {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
};

enum class TMouseButton { Left, Right, Middle };

struct TShiftState {
    bool shift = false, ctrl = false, alt = false;
};

// Virtual key codes, as the system numbers them.
using TKey = std::uint16_t;
namespace keys {
inline constexpr TKey Tab = 0x09;
inline constexpr TKey Return = 0x0D;
inline constexpr TKey Escape = 0x1B;
inline constexpr TKey Space = 0x20;
inline constexpr TKey Left = 0x25;
inline constexpr TKey Up = 0x26;
inline constexpr TKey Right = 0x27;
inline constexpr TKey Down = 0x28;
inline constexpr TKey Add = 0x6B;
inline constexpr TKey Subtract = 0x6D;
}  // namespace keys

// Mouse cursors, numbered like the VCL's.
using TCursor = int;
inline constexpr TCursor crDefault = 0;
inline constexpr TCursor crArrow = -2;
inline constexpr TCursor crHourGlass = -11;
inline constexpr TCursor crHandPoint = -21;

enum class TAlignment { LeftJustify, Center, RightJustify };

}  // namespace harbex::ui
