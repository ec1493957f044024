// The welcome screen as the package fills it: its lines, the button stack,
// the hint area and the refusal when installing is not allowed.
#include "common/ExitCodes.h"
#include "controls/URLLabel.h"
#include "session/InstallAllowed.h"
#include "session/SessionFixture.h"

namespace harbex::session::testing {
namespace {

// The headless kit measures 6 pixels a character and 13 a line.
constexpr int kChar = 6;
// Tops are counted from 7: the first line stands at 7, the second at 7 + 13 = 20, the third at 33.
constexpr int kLine = 13;

// One filling of the package's name fields and what the screen makes of it. An empty publisher or
// version is left out, and an empty address turns that piece into a plain label.
struct LineCase {
    const char* name;
    std::string publisher, publisherUrl, productUrl, version;
    std::string productLabel;  // the product label's caption
    // Publisher, product and version joined by single blanks, with no blank left for a missing
    // one: no version gives "Ulverin Tidy".
    std::string fullTitle;
};

class WelcomeLinesTest : public SessionTest, public ::testing::WithParamInterface<LineCase> {};

// Follows the first line from left to right. Each label is found by its caption, and its left edge
// must meet the right edge of the one before.
TEST_P(WelcomeLinesTest, FirstLineJoinsThePiecesWithLinksWhereAddressesAre) {
    const LineCase& c = GetParam();
    // The product's name is not among the fields set, so it stays "Tidy" in all cases.
    spec.info[0] = c.publisher;
    spec.info[1] = c.publisherUrl;
    spec.info[3] = c.productUrl;
    spec.info[4] = c.version;
    SetupSession& s = Create();
    s.FormShow();

    EXPECT_EQ(s.State().Product.FullTitle, c.fullTitle);
    // The qualified name reads the caption of TForm itself, whatever the window's own class
    // declares.
    EXPECT_EQ(s.Window().ui::TForm::Caption(), c.fullTitle + " Setup");
    EXPECT_EQ(app.Title(), c.fullTitle + " Setup");

    // The blank at the end is part of the caption, so the next label follows without a gap.
    ui::TLabel* before = FindLabel("T1 ");
    ASSERT_TRUE(before);
    EXPECT_EQ(before->Left(), 7);
    EXPECT_EQ(before->Top(), 7);
    // Where the next piece has to start. Without a publisher this stays as it is, and the product
    // follows "T1 " directly.
    int left = before->Right();
    if (!c.publisher.empty()) {
        ui::TLabel* publisher = FindLabel(c.publisher);
        ASSERT_TRUE(publisher);
        EXPECT_EQ(publisher->Left(), left);
        // With accelerators on, "&" would be taken as a mark and not drawn. "Ulverin & Sons" has
        // 14 characters and must measure 14 * 6 = 84 pixels.
        EXPECT_FALSE(publisher->ShowAccelChar());
        EXPECT_EQ(publisher->Width(), kChar * static_cast<int>(c.publisher.size()));  // "&" counts as a character
        // The class tells link from plain text: it must be a link exactly when an address was
        // given.
        auto* link = dynamic_cast<controls::TURLLabel*>(publisher);
        EXPECT_EQ(link != nullptr, !c.publisherUrl.empty());
        if (link) {
            EXPECT_EQ(link->URL(), c.publisherUrl);
        }
        // The publisher's caption has no blank of its own, so the gap of one character is added in
        // pixels.
        left = publisher->Right() + kChar;
    }
    ui::TLabel* product = FindLabel(c.productLabel);
    ASSERT_TRUE(product);
    EXPECT_EQ(product->Left(), left);
    auto* productLink = dynamic_cast<controls::TURLLabel*>(product);
    ASSERT_EQ(productLink != nullptr, !c.productUrl.empty());
    if (productLink) {
        // Caption and address, parted by a carriage return; the hint area shows them as two lines.
        EXPECT_EQ(productLink->Hint(), c.productLabel + "\r" + c.productUrl);
        EXPECT_EQ(productLink->Font().color, ui::clBlue);
        EXPECT_TRUE(productLink->Font().Underline());
    }
    ui::TLabel* after = FindLabel(" T2");
    ASSERT_TRUE(after);
    // No gap to add here, as " T2" brings its blank in front.
    EXPECT_EQ(after->Left(), product->Right());

    // Built with the fake's own formatter, so the check does not depend on how a long date is
    // written.
    ui::TLabel* date = FindLabel("Released " + fake.Sys().FormatLongDate(45000) + " ");
    ASSERT_TRUE(date);
    EXPECT_EQ(date->Left(), 7);
    EXPECT_EQ(date->Top(), 7 + kLine);
    ui::TLabel* info = FindLabel("A tidy desk.");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->Top(), 7 + 2 * kLine);
}

// The publisher with "&" appears once as a plain label and once as a link, since the two are
// different classes and both must draw the character.
INSTANTIATE_TEST_SUITE_P(Cases, WelcomeLinesTest,
                         ::testing::Values(LineCase{"Everything", "Ulverin", "http://u.example/", "http://t.example/",
                                                    "2.1", "Tidy 2.1", "Ulverin Tidy 2.1"},
                                           LineCase{"NoPublisher", "", "", "http://t.example/", "2.1", "Tidy 2.1",
                                                    "Tidy 2.1"},
                                           LineCase{"NoVersion", "Ulverin", "", "", "", "Tidy", "Ulverin Tidy"},
                                           LineCase{"ProductLinkOnly", "Ulverin", "", "http://t.example/", "2.1",
                                                    "Tidy 2.1", "Ulverin Tidy 2.1"},
                                           LineCase{"AmpersandPlain", "Ulverin & Sons", "", "", "2.1", "Tidy 2.1",
                                                    "Ulverin & Sons Tidy 2.1"},
                                           LineCase{"AmpersandLink", "Ulverin & Sons", "http://u.example/", "", "2.1",
                                                    "Tidy 2.1", "Ulverin & Sons Tidy 2.1"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SessionTest, ButtonsTakeTheirTextsAndHints) {
    SetupSession& s = Create();
    s.FormShow();
    auto& w = s.Window();
    EXPECT_EQ(w.BtnInstall.Caption(), "T4");
    // The hint of Install carries the full title, publisher and version included.
    EXPECT_EQ(w.BtnInstall.Hint(), "Installs Ulverin Tidy 2.1");
    EXPECT_EQ(w.BtnExit.Hint(), "T13");
    EXPECT_EQ(w.BtnAbort.Hint(), "T13");
    EXPECT_EQ(w.BtnBack.Caption(), "T28");
    EXPECT_EQ(w.CheckComponentsDetail.Caption(), "T38");
}

TEST_F(SessionTest, HintAreaShowsTheLongHintOfWhatThePointerIsOver) {
    SetupSession& s = Create();
    s.FormShow();
    auto& w = s.Window();
    w.Show();
    backend.MoveMouseOver(*FindLabel("Tidy 2.1"));
    // A hint without a bar is shown whole.
    EXPECT_EQ(w.LabelHint.Caption(), "Tidy 2.1\rhttp://tidy.example/");
    // The bar parts the short hint from the long one; the hint area takes what follows it.
    w.BtnExit.SetHint("short|long part");
    backend.MoveMouseOver(w.BtnExit);
    EXPECT_EQ(w.LabelHint.Caption(), "long part");
    backend.MoveMouseOver(*FindLabel("A tidy desk."));
    // Moving on to something without a hint must empty the area, or the last text would stay.
    EXPECT_EQ(w.LabelHint.Caption(), "");
}

// Which optional buttons the package asks for, and where the five then stand. The slots are 35
// pixels apart, from 126 to 266.
struct StackCase {
    const char* name;
    bool readme;
    std::uint8_t extrasFlags;
    bool advanced;
    // Tops of Install, Readme, Components, Advanced, Exit; 0 = hidden.
    std::array<int, 5> tops;
};

class ButtonStackTest : public SessionTest, public ::testing::WithParamInterface<StackCase> {};

TEST_P(ButtonStackTest, VisibleButtonsStandInConsecutiveSlots) {
    const StackCase& c = GetParam();
    if (c.readme) AddStartupFile(spec, 9, "readme.txt", "Read me.");
    // The Components button depends on this: it is expected when "Extras" can be selected and
    // hidden when its flags are 0.
    spec.components[1].flags = c.extrasFlags;
    spec.settings[0] = c.advanced;
    SetupSession& s = Create();
    s.FormShow();
    ASSERT_TRUE(s.Prepare());
    auto& w = s.Window();
    // Must keep the order of the tops in StackCase, as both are read with the same index.
    ui::TButton* buttons[] = {&w.BtnInstall, &w.BtnReadme, &w.BtnComponents, &w.BtnAdvanced, &w.BtnExit};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(buttons[i]->Name());
        EXPECT_EQ(buttons[i]->Visible(), c.tops[i] != 0);
        if (c.tops[i]) {
            // Compared for visible buttons only; the 0 of a hidden one is a mark, not a position.
            EXPECT_EQ(buttons[i]->Top(), c.tops[i]);
        }
    }
    // Returning to the welcome screen shows the same buttons.
    w.HideWelcome();
    w.ShowWelcome();
    for (int i = 0; i < 5; ++i) EXPECT_EQ(buttons[i]->Visible(), c.tops[i] != 0) << buttons[i]->Name();
}

constexpr std::uint8_t kSelectable = package::format::kComponentSelectable;

// A hidden button leaves no hole. Without Readme, Components moves from 196 to 161, Advanced to
// 196 and Exit to 231; with Install and Exit alone, Exit stands at 161.
INSTANTIATE_TEST_SUITE_P(Cases, ButtonStackTest,
                         ::testing::Values(StackCase{"All", true, kSelectable, true, {126, 161, 196, 231, 266}},
                                           StackCase{"NoReadme", false, kSelectable, true, {126, 0, 161, 196, 231}},
                                           StackCase{"NoComponents", true, 0, true, {126, 161, 0, 196, 231}},
                                           StackCase{"NoAdvanced", true, kSelectable, false, {126, 161, 196, 0, 231}},
                                           StackCase{"InstallAndExitOnly", false, 0, false, {126, 0, 0, 0, 161}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SessionTest, InstallingNotAllowedGreysTheWayAndSaysWhy) {
    // The check needs to write below this root, so a read-only one is enough to refuse the
    // installation.
    fake.Reg().SetReadOnly(platform::RegRoot::LocalMachine, true);
    SetupSession& s = Create();
    s.FormShow();
    EXPECT_FALSE(s.InstallAllowed());
    EXPECT_EQ(s.ExitCode(), kExitInstallPackageRejected);
    auto& w = s.Window();
    EXPECT_FALSE(w.BtnInstall.Enabled());
    EXPECT_FALSE(w.BtnComponents.Enabled());
    EXPECT_FALSE(w.BtnAdvanced.Enabled());
    // Exit stays usable, as it is the way out of a refused session.
    EXPECT_TRUE(w.BtnExit.Enabled());
    ui::TLabel* first = FindLabel("T14");
    ui::TLabel* second = FindLabel("T15");
    ASSERT_TRUE(first && second);
    // Three lines of text and a gap of 14 pixels: 7 + 39 + 14 = 60. The second line of the refusal
    // follows directly below.
    EXPECT_EQ(first->Top(), 7 + 3 * kLine + 14);
    EXPECT_EQ(second->Top(), first->Bottom());
    // The greyed Components button is gone once the welcome screen is re-entered.
    w.HideWelcome();
    w.ShowWelcome();
    EXPECT_FALSE(w.BtnComponents.Visible());
}

TEST_F(SessionTest, InstallAllowedLeavesTheProgramsPathInTheRegistry) {
    // The check works by writing: a true answer leaves the program's path behind as the value read
    // next.
    EXPECT_TRUE(CheckInstallAllowed(fake));
    EXPECT_EQ(fake.Reg().ReadString(platform::RegRoot::LocalMachine, kProductKey, kSetupValue), kProgramPath);
    fake.Reg().DenyAccess(platform::RegRoot::LocalMachine, kProductKey);
    // The value from the first call does not help: the key is tried anew each time.
    EXPECT_FALSE(CheckInstallAllowed(fake));
}

TEST_F(SessionTest, SilentRefusalIsOneBoxWithBothLines) {
    fake.Reg().SetReadOnly(platform::RegRoot::LocalMachine, true);
    SetupSession& s = Create();
    s.RunSilent();
    ASSERT_EQ(fake.Dialog().shown.size(), 1u);
    const auto& box = fake.Dialog().shown[0];
    // The two labels of the interactive screen become one text here, joined by a carriage return.
    EXPECT_EQ(box.text, "T14\rT15");
    EXPECT_EQ(box.caption, "");
    EXPECT_EQ(box.owner, 0u);
    EXPECT_EQ(box.icon, platform::MsgIcon::None);
    EXPECT_EQ(s.ExitCode(), kExitInstallPackageRejected);
    // The refusal comes before preparation, so the session ends without having prepared anything.
    EXPECT_FALSE(s.Prepared());
}

// The gradient is painted when the package asks for it and the screen has enough colours; either
// one missing leaves the form unpainted.
struct PaintCase {
    const char* name;
    bool gradient;
    int depth;
    bool painted;
};

class FormPaintTest : public SessionTest, public ::testing::WithParamInterface<PaintCase> {};

TEST_P(FormPaintTest, GradientNeedsMoreThan14BitsPerPixel) {
    spec.settings[1] = GetParam().gradient;
    // Set before the session is created, so that it holds from its start.
    fake.Sys().colourDepth = GetParam().depth;
    SetupSession& s = Create();
    s.FormShow();
    s.Window().Show();
    const auto& fills = backend.LastPaint(s.Window());
    EXPECT_EQ(!fills.empty(), GetParam().painted);
    if (!fills.empty()) {
        EXPECT_EQ(fills.front().color, 0xFFFFFFu);  // button highlight at the top
        // One strip for each 4 pixels of height, rounded down: a height of 403 would give 100
        // fills.
        EXPECT_EQ(static_cast<int>(fills.size()), s.Window().Height() / 4);
    }
}

// "Colours256" fails on the depth alone and "Off" on the setting alone. 15 bits is the lowest
// depth tried that paints.
INSTANTIATE_TEST_SUITE_P(Cases, FormPaintTest,
                         ::testing::Values(PaintCase{"Colours256", true, 8, false}, PaintCase{"Bits15", true, 15, true},
                                           PaintCase{"Bits16", true, 16, true}, PaintCase{"Bits32", true, 32, true},
                                           PaintCase{"Off", false, 32, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace harbex::session::testing
