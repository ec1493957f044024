// The backdrop: its layout from the package's settings, when it appears,
// and that it never keeps the activation from the setup window.
#include "wizard/Background.h"
#include "wizard/WizardFixture.h"

namespace harbex::wizard::testing {
namespace {

// A bitmap file's headers: enough for the kit to know its size.
std::string BitmapOfWidth(int width) {
    // Fourteen bytes of file header and forty of info header, no pixels. Width and height are
    // stored low byte first; two bytes of the width are filled, so it may be up to 65535. A width
    // of 64 gives 0x40 and 0.
    std::string bytes(54, '\0');
    bytes[0] = 'B';
    bytes[1] = 'M';
    bytes[14] = 40;
    bytes[18] = char(width & 0xFF);
    bytes[19] = char(width >> 8);
    bytes[22] = 32;
    return bytes;
}

struct LayoutCase {
    const char* name;
    int pictureWidth;  // 0: no picture
    bool topShadow;
    bool bottomShadow;
    const char* bottomText;
    // With a picture 64 wide this is 106, which is 64 + 42; without one it is 50, not 42, so the
    // two cases are laid out by different sums.
    int labelTopLeft;
};

class BackgroundLayoutTest : public WizardTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(BackgroundLayoutTest, TextsStandBesideThePictureAndCentredAtTheBottom) {
    const LayoutCase& c = GetParam();
    spec.settings[2] = 1;
    package::BackgroundRecord record;
    record.topColour = 0x800000;
    record.bottomColour = 0x000000;
    record.topShadowVisible = c.topShadow;
    record.bottomShadowVisible = c.bottomShadow;
    record.topShadowColour = 0x123456;
    record.topFont = {"Arial", 0xFFFFFF, 24, 3};
    record.bottomFont = {"Arial", 0x00FFFF, 12, 0};
    // The record is packed as it stands here; changes to it after this line would not reach the
    // package.
    spec.backgroundRecord = package::EncodeBackgroundRecord(record);
    if (c.pictureWidth) AddStartupFile(spec, 15, "back.bmp", BitmapOfWidth(c.pictureWidth));
    spec.info[15] = "Tidy";
    spec.info[16] = c.bottomText;
    Start();
    TFormBackground* b = session->BackgroundWindow();
    ASSERT_TRUE(b);

    EXPECT_EQ(b->BoundsRect(), (ui::TRect{0, 0, 1024, 768}));
    EXPECT_EQ(b->LabelTop.Left(), c.labelTopLeft);
    EXPECT_EQ(b->LabelTop.Top(), 21);
    EXPECT_EQ(b->LabelTop.Caption(), "Tidy");
    EXPECT_EQ(b->LabelTop.Font().size, 24);
    EXPECT_TRUE(b->LabelTop.Font().Bold());
    EXPECT_EQ(b->LabelTopShadow.Visible(), c.topShadow);
    EXPECT_EQ(b->LabelBottomShadow.Visible(), c.bottomShadow);
    EXPECT_EQ(b->LabelTopShadow.Left(), b->LabelTop.Left() + 3);
    EXPECT_EQ(b->LabelTopShadow.Top(), 24);
    EXPECT_EQ(b->LabelTopShadow.Font().color, 0x123456u);
    EXPECT_EQ(b->LabelTopShadow.Caption(), "Tidy");
    EXPECT_EQ(b->LabelBottom.Caption(), c.bottomText);
    EXPECT_EQ(b->LabelBottom.Left(), (1024 - b->LabelBottom.Width()) / 2);
    // 21 is the margin at the foot, as at the top, and 3 the room for the shadow, kept even when
    // the shadow is hidden.
    EXPECT_EQ(b->LabelBottom.Top(), 768 - b->LabelBottom.Height() - 21 - 3);
    EXPECT_EQ(b->LabelBottomShadow.Top(), b->LabelBottom.Top() + 3);
    EXPECT_EQ(b->LabelBottom.Font().color, 0x00FFFFu);
    // The gradient, from the top colour down.
    const auto& fills = backend.LastPaint(*b);
    // Strips four pixels high: 768 / 4 = 192 fills for the screen's height.
    ASSERT_EQ(fills.size(), 768u / 4);
    EXPECT_EQ(fills.front().color, 0x800000u);
}

INSTANTIATE_TEST_SUITE_P(Cases, BackgroundLayoutTest,
                         ::testing::Values(LayoutCase{"NoPicture", 0, true, true, "by Ulverin", 50},
                                           LayoutCase{"Picture64", 64, true, true, "by Ulverin", 106},
                                           LayoutCase{"NoShadows", 0, false, false, "by Ulverin", 50},
                                           // Each shadow follows its own setting.
                                           LayoutCase{"TopShadowOnly", 0, true, false, "by Ulverin", 50},
                                           LayoutCase{"BottomShadowOnly", 0, false, true, "by Ulverin", 50},
                                           LayoutCase{"EmptyBottomText", 0, true, true, "", 50}),
                         [](const auto& info) { return std::string(info.param.name); });

// The package asks for a backdrop, with a record of default values, since these tests do not look
// at the layout.
class BackdropTest : public WizardTest {
protected:
    BackdropTest() {
        spec.settings[2] = 1;
        spec.backgroundRecord = package::EncodeBackgroundRecord({});
    }
};

TEST_F(BackdropTest, ShownByPreparationBehindTheWindowWhichKeepsTheActivation) {
    // The steps are called one by one to catch the moment: the window exists once
    // CreateBackgroundWindow has run, but stays hidden until Prepare.
    Create();
    session->CreateBackgroundWindow();
    TFormBackground* b = session->BackgroundWindow();
    ASSERT_TRUE(b);
    session->FormShow();
    W().Show();
    EXPECT_FALSE(b->Visible());
    ASSERT_TRUE(session->Prepare());
    EXPECT_TRUE(b->Visible());
    EXPECT_EQ(b->BackdropOf(), &W());

    // The setup window has to be active first, or the checks below could not tell whether a click
    // on the backdrop took the activation.
    backend.SetActiveForm(&W());
    backend.ClickForm(*b);  // a click on the backdrop does not activate it
    EXPECT_EQ(backend.ActiveForm(), &W());
    backend.ActivateForm(*b);  // switched to: it hands the activation back
    EXPECT_EQ(backend.ActiveForm(), &W());
}

TEST_F(BackdropTest, TheRunPaintsItAndLeavingClosesIt) {
    Start();
    TFormBackground* b = session->BackgroundWindow();
    ASSERT_TRUE(b);
    // Read before the click, as Start may already have asked for paints; the increase is what
    // counts for the run.
    int pending = backend.PendingPaintCount(*b);
    ASSERT_TRUE(backend.Click(W().BtnInstall));
    EXPECT_GT(backend.PendingPaintCount(*b), pending);
    EXPECT_FALSE(b->Visible());  // the done page is left at once, with the backdrop
}

TEST_F(BackdropTest, ASilentSessionHasNone) {
    // A silent run builds no backdrop although the fixture's package asks for one.
    Create().RunSilent();
    EXPECT_EQ(session->BackgroundWindow(), nullptr);
}

}  // namespace
}  // namespace harbex::wizard::testing
