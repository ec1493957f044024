// The vertical colour gradient behind the setup window and the backdrop.
#pragma once

#include "ui/Canvas.h"

namespace harbex::ui {

// Paints height div 4 bands of 4 pixels from the top colour towards the
// bottom colour (the last band stops one step short of it), each band as
// wide as width. System colours are resolved through the canvas.
void PaintGradient(TCanvas& canvas, TColor top, TColor bottom, int height, int width);

}  // namespace harbex::ui
