// The fixed colours of the setup window and the backdrop (the gradients,
// the package's text colours, the red size line) in the normal theme, and
// the system's colours in a high-contrast one.
#include "controls/URLLabel.h"
#include "wizard/Background.h"
#include "wizard/WizardFixture.h"

namespace harbex::wizard::testing {
namespace {

struct ThemeCase {
    const char* name;
    bool highContrast;
};

class HighContrastTest : public WizardTest, public ::testing::WithParamInterface<ThemeCase> {
protected:
    HighContrastTest() {
        spec.settings[1] = 1;  // the setup window's gradient
        spec.settings[2] = 1;  // the backdrop
        package::BackgroundRecord record;
        record.topColour = 0x800000;
        record.bottomColour = 0x000000;
        record.topShadowVisible = true;
        record.bottomShadowVisible = true;
        record.topFont = {"Arial", 0xFFFFFF, 24, 3};
        record.bottomFont = {"Arial", 0x00FFFF, 12, 0};
        spec.backgroundRecord = package::EncodeBackgroundRecord(record);
        spec.info[15] = "Tidy";
        spec.info[16] = "by Ulverin";
        spec.texts[37] = "%s (%d%%)";
        backend.highContrast = GetParam().highContrast;
    }
};

TEST_P(HighContrastTest, FixedColoursGiveWayToTheSystemsInAHighContrastTheme) {
    const bool contrast = GetParam().highContrast;
    Start();
    // The setup window: the gradient's bands, or the theme's own face.
    EXPECT_EQ(backend.LastPaint(W()).empty(), contrast);

    TFormBackground* b = session->BackgroundWindow();
    ASSERT_TRUE(b);
    b->Repaint();
    const auto& fills = backend.LastPaint(*b);
    if (contrast) {
        ASSERT_EQ(fills.size(), 1u);
        EXPECT_EQ(fills[0].color, ui::clWindow);
        EXPECT_EQ(fills[0].rect, (ui::TRect{0, 0, 1025, 769}));  // the whole screen, outline rule included
    } else {
        ASSERT_EQ(fills.size(), 768u / 4);
        EXPECT_EQ(fills.front().color, 0x800000u);
    }
    EXPECT_EQ(b->LabelTop.Font().color, contrast ? ui::clWindowText : 0xFFFFFFu);
    EXPECT_EQ(b->LabelBottom.Font().color, contrast ? ui::clWindowText : 0x00FFFFu);
    EXPECT_EQ(b->LabelTopShadow.Visible(), !contrast);
    EXPECT_EQ(b->LabelBottomShadow.Visible(), !contrast);

    // The welcome screen's links, and what they turn to under the mouse.
    controls::TURLLabel* link = nullptr;
    for (const auto& control : W().Controls())
        if (auto* l = dynamic_cast<controls::TURLLabel*>(control.get())) link = l;
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->Font().color, contrast ? ui::clHotLight : ui::clBlue);
    EXPECT_EQ(link->ColorMoveOver(), contrast ? ui::clHotLight : 0xFF0000u);

    // The size line of a selection that nearly fills the drive: bold in
    // both themes, red only in the normal one.
    fake.Files().SetFreeSpace('C', 100);
    ASSERT_TRUE(backend.Click(W().BtnComponents));
    const ui::TFont& line = W().LabelLicense.Font();
    EXPECT_EQ(W().LabelLicense.Caption().substr(W().LabelLicense.Caption().size() - 5), "(99%)");
    EXPECT_TRUE(line.Bold());
    EXPECT_EQ(line.color, contrast ? W().Font().color : ui::clRed);
}

INSTANTIATE_TEST_SUITE_P(Themes, HighContrastTest,
                         ::testing::Values(ThemeCase{"Normal", false}, ThemeCase{"HighContrast", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace harbex::wizard::testing
