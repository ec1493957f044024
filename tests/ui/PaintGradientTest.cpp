#include "ui/PaintGradient.h"

#include <gtest/gtest.h>

#include "KitFixture.h"
#include "ui/headless/HeadlessCanvas.h"

namespace harbex::ui::test {
namespace {

using Fill = headless::HeadlessCanvas::Fill;

class PaintGradientTest : public KitTest {};

TEST_F(PaintGradientTest, BandsBlendEachChannelAndTile) {
    headless::HeadlessCanvas canvas(backend);
    // n = 13 div 4 = 3; the spare row at the bottom stays unpainted.
    ui::PaintGradient(canvas, MakeColor(200, 0, 40), MakeColor(0, 100, 40), 13, 10);
    const std::vector<Fill> expected = {
        {{0, 0, 11, 5}, MakeColor(200, 0, 40)},
        {{0, 4, 11, 9}, MakeColor(133, 33, 40)},
        {{0, 8, 11, 13}, MakeColor(66, 66, 40)},
    };
    EXPECT_EQ(canvas.Fills(), expected);
}

TEST_F(PaintGradientTest, TooLowForOneBandPaintsNothing) {
    for (int height : {0, 3, -8}) {
        headless::HeadlessCanvas canvas(backend);
        ui::PaintGradient(canvas, clWhite, clBlack, height, 100);
        EXPECT_TRUE(canvas.Fills().empty()) << height;
    }
}

TEST_F(PaintGradientTest, SystemColoursOverTheWholeFormHeight) {
    form.OnPaint = [&](TCanvas& canvas) {
        ui::PaintGradient(canvas, clBtnHighlight, clBtnShadow, form.Height(), form.Width());
    };
    form.Show();
    const auto& fills = backend.LastPaint(form);
    ASSERT_EQ(fills.size(), 327u / 4);  // outer height, caption and borders included
    EXPECT_EQ(fills.front(), (Fill{{0, 0, 518, 5}, clWhite}));
    // The last band is one step short of the shadow colour 808080.
    EXPECT_EQ(fills.back(), (Fill{{0, 320, 518, 325}, MakeColor(129, 129, 129)}));
}

}  // namespace
}  // namespace harbex::ui::test
