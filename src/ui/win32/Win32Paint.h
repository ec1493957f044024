// Painting of the form's client area: its OnPaint canvas, labels, images.
#pragma once

#include "ui/Canvas.h"
#include "ui/Form.h"
#include "ui/win32/Win32Backend.h"
#include "ui/win32/Win32Headers.h"

namespace harbex::ui::win32 {

class Win32Backend;

class Win32Canvas : public TCanvas {
public:
    Win32Canvas(HDC dc, Win32Backend& backend, DpiScale scale) : dc_(dc), backend_(backend), scale_(scale) {}
    void FillNoOutline(const TRect& rect, TColor color) override;
    TColor ColorToRGB(TColor color) override;

private:
    HDC dc_;
    Win32Backend& backend_;
    DpiScale scale_;
};

// How far a one-line label's last glyph may reach past the width measured
// for it: under Wine, DrawText's measure of "&Application folder:" ends a
// pixel before the colon does, and a clipped draw drops the colon. Such a
// label is drawn unclipped, and repainting its place takes this much more on
// either side.
constexpr int kLabelOverhang = 2;

// Draws the form's labels and images that meet the area, in creation order.
// The area is in the window's pixels.
void PaintGraphicControls(HDC dc, Win32Backend& backend, const TForm& form, const RECT& area, DpiScale scale);

// Draws a picture at a point, stretched to a size (its own where width or
// height is 0); a transparent bitmap leaves its bottom-left pixel's colour
// out. Icons are drawn with their mask.
void DrawPicture(HDC dc, const TPicture& picture, int x, int y, bool transparent, int width = 0, int height = 0);

}  // namespace harbex::ui::win32
