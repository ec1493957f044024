#include "ui/PaintGradient.h"

namespace harbex::ui {

void PaintGradient(TCanvas& canvas, TColor top, TColor bottom, int height, int width) {
    const int n = height / 4;
    if (n <= 0) return;
    top = canvas.ColorToRGB(top);
    bottom = canvas.ColorToRGB(bottom);
    auto blend = [n](int from, int to, int i) { return static_cast<std::uint8_t>((from * (n - i) + to * i) / n); };
    for (int i = 0; i < n; ++i) {
        TColor band = MakeColor(blend(RedOf(top), RedOf(bottom), i), blend(GreenOf(top), GreenOf(bottom), i),
                                blend(BlueOf(top), BlueOf(bottom), i));
        // Drawn without outline, the 5-pixel rectangle fills 4 rows and the
        // bands tile the window.
        canvas.FillNoOutline({0, 4 * i, width + 1, 4 * i + 5}, band);
    }
}

}  // namespace harbex::ui
