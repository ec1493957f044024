/*
 * Creates the backdrop's labels and picture at fixed starting positions, sizes the window to the
 * screen, and fills it later from the package's record. Setup stores the two gradient colours,
 * sets fonts, shadows, picture and captions, and only then calls Layout, whose positions depend on
 * the sizes these give. FormPaint reads the stored colours, so Setup ends by invalidating the
 * window. Both ask about high contrast: Setup for the text colours, FormPaint for the fill.
 */
#include "wizard/Background.h"

#include "common/Errors.h"
#include "ui/PaintGradient.h"

namespace harbex::wizard {
namespace {

constexpr int kShadowOffset = 3;

ui::TLabel& PlaceText(ui::TLabel& label, const char* name, int left, int top, bool centred) {
    label.SetName(name);
    label.SetTransparent(true);
    // An ampersand in a package's text is shown as it stands instead of underlining the next
    // letter.
    label.SetShowAccelChar(false);
    if (centred) label.SetAlignment(ui::TAlignment::Center);
    label.SetLeft(left);
    label.SetTop(top);
    return label;
}

ui::TImage& PlacePicture(ui::TImage& image) {
    image.SetName("Image");
    image.SetBounds(21, 21, 8, 8);
    image.SetAutoSize(true);
    image.SetTransparent(true);
    return image;
}

// A record's colour is a plain RGB value, never a system colour.
ui::TColor Rgb(std::uint32_t colour) { return colour & 0x00FFFFFF; }

}  // namespace

// Members are initialised in the order the header declares them, so the shadows are added first,
// then the picture, then the texts. Reordering the declarations would change what lies on top.
TFormBackground::TFormBackground(ui::TApplication& app)
    : ui::TForm(app),
      LabelBottomShadow(PlaceText(Add<ui::TLabel>(), "LabelBottomShadow", 49, 56, true)),
      LabelTopShadow(PlaceText(Add<ui::TLabel>(), "LabelTopShadow", 49, 28, false)),
      Image(PlacePicture(Add<ui::TImage>())),
      LabelTop(PlaceText(Add<ui::TLabel>(), "LabelTop", 42, 21, false)),
      LabelBottom(PlaceText(Add<ui::TLabel>(), "LabelBottom", 42, 49, true)) {
    SetName("FormBackground");
    SetBorderStyle(ui::TBorderStyle::None);
    SetPosition(ui::TPosition::Designed);
    LabelTopShadow.Hide();
    LabelBottomShadow.Hide();
    OnActivate = [this] { FormActivate(); };
    OnPaint = [this](ui::TCanvas& canvas) { FormPaint(canvas); };
    FormCreate();
}

void TFormBackground::FormCreate() {
    ui::TSize screen = Application().GetBackend().ScreenSize();
    SetBounds(0, 0, screen.cx, screen.cy);
}

void TFormBackground::FormActivate() {
    // The window this is the backdrop of comes first, the main form otherwise. A missing or hidden
    // window is passed over, and so is this form itself, which must not be raised over the others.
    ui::TForm* front = BackdropOf() ? BackdropOf() : Application().MainForm();
    if (front && front != this && front->Visible()) front->BringToFront();
}

void TFormBackground::FormPaint(ui::TCanvas& canvas) {
    // In a high-contrast theme the theme's window colour, under texts in
    // its text colour (see Setup).
    if (Application().GetBackend().HighContrast()) {
        canvas.FillNoOutline({0, 0, Width() + 1, Height() + 1}, ui::clWindow);
        return;
    }
    // At every colour depth, unlike the setup window.
    ui::PaintGradient(canvas, TopColour, BottomColour, Height(), Width());
}

void TFormBackground::Setup(const package::BackgroundRecord& settings, const std::string& picturePath,
                            const std::string& topText, const std::string& bottomText) {
    TopColour = Rgb(settings.topColour);
    BottomColour = Rgb(settings.bottomColour);

    LabelTop.SetFont(ui::TFont::FromRecord(settings.topFont));
    LabelTopShadow.SetVisible(settings.topShadowVisible);
    LabelTopShadow.SetFont(ui::TFont::FromRecord(settings.topFont));
    // A font carries a colour of its own, so the shadow's colour has to be set after SetFont.
    LabelTopShadow.SetFontColor(Rgb(settings.topShadowColour));
    LabelBottom.SetFont(ui::TFont::FromRecord(settings.bottomFont));
    LabelBottomShadow.SetVisible(settings.bottomShadowVisible);
    LabelBottomShadow.SetFont(ui::TFont::FromRecord(settings.bottomFont));
    LabelBottomShadow.SetFontColor(Rgb(settings.bottomShadowColour));

    if (!picturePath.empty()) {
        try {
            Image.LoadFromFile(picturePath);
        } catch (const EHarbex&) {
            // A picture that cannot be loaded leaves the corner empty.
        }
        Image.SetTransparent(settings.imageTransparent);
    }

    // This comes after the fonts and SetVisible calls above, which would otherwise bring back the
    // record's colours and shadows.
    if (Application().GetBackend().HighContrast()) {
        LabelTop.SetFontColor(ui::clWindowText);
        LabelBottom.SetFontColor(ui::clWindowText);
        LabelTopShadow.Hide();
        LabelBottomShadow.Hide();
    }

    LabelTop.SetCaption(topText);
    LabelTopShadow.SetCaption(topText);
    LabelBottom.SetCaption(bottomText);
    LabelBottomShadow.SetCaption(bottomText);
    Layout();
    Invalidate();
}

// With the picture at left 21 and 32 wide, the title starts at 21 * 2 + 32 = 74 and its shadow at
// 77.
void TFormBackground::Layout() {
    // The picture's margin on both sides of it.
    LabelTop.SetLeft(Image.Left() * 2 + Image.Width());
    LabelTopShadow.SetLeft(LabelTop.Left() + kShadowOffset);
    LabelTopShadow.SetTop(LabelTop.Top() + kShadowOffset);
    LabelBottom.SetLeft((Width() - LabelBottom.Width()) / 2);
    // Leaves room for the shadow too: in a window 600 high, a text 20 high goes to 600 - 20 - 21 -
    // 3 = 556. Its shadow then ends at 579, as far from the bottom edge as the title is from the
    // top.
    LabelBottom.SetTop(Height() - LabelBottom.Height() - LabelTop.Top() - kShadowOffset);
    LabelBottomShadow.SetLeft(LabelBottom.Left() + kShadowOffset);
    LabelBottomShadow.SetTop(LabelBottom.Top() + kShadowOffset);
}

}  // namespace harbex::wizard
