/*
 * Splits the height into flat bands and mixes red, green and blue separately for each, after
 * turning both end colours into plain RGB values.
 */
#include "wizard/PaintGradient.h"

namespace harbex::wizard {

void PaintGradient(ui::TCanvas& canvas, ui::TColor top, ui::TColor bottom, int height, int width) {
    const int n = height / 4;
    // A height below 4 gives no band, and n must not reach the division in blend as zero.
    if (n <= 0) return;
    top = canvas.ColorToRGB(top);
    bottom = canvas.ColorToRGB(bottom);
    // With n = 10, a channel going from 200 to 100 starts at 200 and ends, at i = 9, at (200 * 1 +
    // 100 * 9) / 10 = 110.
    auto blend = [n](int from, int to, int i) { return static_cast<std::uint8_t>((from * (n - i) + to * i) / n); };
    for (int i = 0; i < n; ++i) {
        ui::TColor band = ui::MakeColor(blend(ui::RedOf(top), ui::RedOf(bottom), i),
                                        blend(ui::GreenOf(top), ui::GreenOf(bottom), i),
                                        blend(ui::BlueOf(top), ui::BlueOf(bottom), i));
        // Drawn without outline, the 5-pixel rectangle fills 4 rows and the
        // bands tile the window.
        canvas.FillNoOutline({0, 4 * i, width + 1, 4 * i + 5}, band);
    }
}

}  // namespace harbex::wizard
