// The drawing surface a form's OnPaint handler receives.
#pragma once

#include "ui/Types.h"

namespace harbex::ui {

class TCanvas {
public:
    virtual ~TCanvas() = default;

    // Fills a rectangle with a colour and draws no outline. Like a GDI
    // rectangle drawn with a null pen, the filled pixels run from left to
    // right - 2 and from top to bottom - 2: the rectangle (0, 0, 11, 5)
    // fills 10 x 4 pixels.
    virtual void FillNoOutline(const TRect& rect, TColor color) = 0;

    // Plain RGB for any colour, system colours included.
    virtual TColor ColorToRGB(TColor color) = 0;
};

}  // namespace harbex::ui
