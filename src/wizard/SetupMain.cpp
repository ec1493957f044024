/*
 * Builds the setup window and does the work that belongs to no single page: title, icon, gradient,
 * printing, leaving, and repainting during a run. The constructor makes the fixed controls once,
 * at set positions and many of them hidden; pages then show, hide and fill them, so two controls
 * may share a spot if they are not shown together. The component tree's pictures are loaded later,
 * when the window itself is created. Install and exit clicks go outward, through OnInstall and a
 * posted close, so no installation logic lives here.
 */
#include "wizard/SetupMain.h"

#include "common/Errors.h"
#include "ui/Canvas.h"
#include "ui/PaintGradient.h"
#include "wizard/Background.h"

namespace harbex::wizard {
namespace {

// The buttons at the foot of the pages come last in tab order, after the
// rows a page adds (whose order is their creation's).
constexpr int kFootTabOrder = 1000;

// Returns the control it was given, so the constructor can create, place and bind a reference
// member in one expression. A negative tabOrder leaves the control's own order untouched, which is
// what the icons pass.
template <class T>
T& Place(T& control, const char* name, int left, int top, int width, int height, int tabOrder, bool visible) {
    control.SetName(name);
    control.SetBounds(left, top, width, height);
    if (tabOrder >= 0) control.SetTabOrder(tabOrder);
    control.SetVisible(visible);
    return control;
}

// Takes no size: the label's extent is left to its caption. Accelerator marks are off, so an "&"
// in a product name or a path shows as itself.
ui::TLabel& PlaceLabel(ui::TLabel& label, const char* name, int left, int top, bool visible) {
    label.SetName(name);
    label.SetTransparent(true);
    label.SetShowAccelChar(false);
    label.SetLeft(left);
    label.SetTop(top);
    label.SetVisible(visible);
    return label;
}

// A label of fixed size (the hint area, the done page's lines).
ui::TLabel& PlaceFixedLabel(ui::TLabel& label, const char* name, int left, int top, int width, int height,
                            bool visible) {
    // Automatic sizing goes off first; otherwise the caption, not the bounds set below, would
    // decide the width and height.
    label.SetAutoSize(false);
    PlaceLabel(label, name, left, top, visible);
    label.SetBounds(left, top, width, height);
    return label;
}

ui::TImage& PlaceIcon(ui::TImage& image, const char* name, int left, int top) {
    image.SetTransparent(true);
    return Place(image, name, left, top, 32, 32, -1, true);
}

}  // namespace

// Publisher "A", product "B" and version "2" give "A B 2"; without a version the result is "A B",
// with no trailing blank.
std::string FullTitle(const WelcomeProduct& product) {
    std::string title = product.ProductName;
    if (!product.ProductVersion.empty()) title += " " + product.ProductVersion;
    if (!product.PublisherName.empty()) title = product.PublisherName + " " + title;
    return title;
}

void TFormSetup::CreatingWindows() {
    // A program built without its pictures shows plain trees.
    try {
        // Both loads share one try, so a failure of the first also skips the second, and the tree
        // then has neither component pictures nor check marks.
        ImagesComponents = Application().GetBackend().LoadImageList("COMPONENTS", 16, 16, 6);
        ImagesCheck = Application().GetBackend().LoadImageList("CHECKS", 16, 16, 6);
    } catch (const EHarbex&) {}
}

// References can only be bound in the initialiser list, and members are initialised in the order
// the header declares them, so keep the two lists in step. The layout's right edge is 505: 259 +
// 246 for the hint, 399 + 106 for Abort, 385 + 120 for the licence's No button. Tab orders 0 to 7
// serve the upper controls and 1008 to 1017 the foot, leaving the range between for rows that
// pages add.
TFormSetup::TFormSetup(ui::TApplication& app, platform::Platform& platform)
    : ui::TForm(app, ui::TWindowCreation::OnDemand),
      ImageIconTop(PlaceIcon(Add<ui::TImage>(), "ImageIconTop", 473, 7)),
      ImageIconBottom(PlaceIcon(Add<ui::TImage>(), "ImageIconBottom", 7, 265)),
      LabelLicense(PlaceLabel(Add<ui::TLabel>(), "LabelLicense", 7, 247, false)),
      LabelIdentity(PlaceLabel(Add<ui::TLabel>(), "LabelIdentity", 7, 70, true)),
      LabelHint(PlaceFixedLabel(Add<ui::TLabel>(), "LabelHint", 259, 126, 246, 134, true)),
      LabelDone(PlaceFixedLabel(Add<ui::TLabel>(), "LabelDone", 7, 112, 498, 15, false)),
      LabelReboot(PlaceFixedLabel(Add<ui::TLabel>(), "LabelReboot", 7, 147, 498, 15, false)),
      MemoLicense(Place(Add<ui::TRichView>(), "MemoLicense", 7, 7, 498, 238, 5, false)),
      TreeComponents(Place(Add<ui::TTreeView>(), "TreeComponents", 7, 7, 498, 182, 6, false)),
      MemoComponent(Place(Add<ui::TMemo>(), "MemoComponent", 7, 190, 498, 56, 7, false)),
      BtnInstall(Place(Add<ui::TButton>(), "BtnInstall", 49, 126, 200, 29, 0, true)),
      BtnReadme(Place(Add<ui::TButton>(), "BtnReadme", 49, 161, 200, 29, 1, true)),
      BtnComponents(Place(Add<ui::TButton>(), "BtnComponents", 49, 196, 200, 29, 2, true)),
      BtnAdvanced(Place(Add<ui::TButton>(), "BtnAdvanced", 49, 231, 200, 29, 3, true)),
      BtnExit(Place(Add<ui::TButton>(), "BtnExit", 49, 266, 200, 29, 4, true)),
      BtnBack(Place(Add<ui::TButton>(), "BtnBack", 49, 266, 106, 29, kFootTabOrder + 8, false)),
      BtnPrint(Place(Add<ui::TButton>(), "BtnPrint", 182, 266, 43, 29, kFootTabOrder + 9, false)),
      CheckComponentsDetail(
          Place(Add<ui::TCheckBox>(), "CheckComponentsDetail", 161, 273, 120, 17, kFootTabOrder + 12, false)),
      BtnLicenseYes(Place(Add<ui::TButton>(), "BtnLicenseYes", 252, 266, 120, 29, kFootTabOrder + 10, false)),
      BtnProceed(Place(Add<ui::TButton>(), "BtnProceed", 287, 266, 106, 29, kFootTabOrder + 13, false)),
      BtnLicenseNo(Place(Add<ui::TButton>(), "BtnLicenseNo", 385, 266, 120, 29, kFootTabOrder + 11, false)),
      BtnAbort(Place(Add<ui::TButton>(), "BtnAbort", 399, 266, 106, 29, kFootTabOrder + 14, false)),
      BtnDone(Place(Add<ui::TButton>(), "BtnDone", 196, 140, 120, 29, kFootTabOrder + 15, false)),
      BtnRebootNow(Place(Add<ui::TButton>(), "BtnRebootNow", 129, 175, 120, 29, kFootTabOrder + 16, false)),
      BtnRebootLater(Place(Add<ui::TButton>(), "BtnRebootLater", 262, 175, 120, 29, kFootTabOrder + 17, false)),
      TextPrinter(app, platform),
      platform_(platform) {
    SetName("FormSetup");
    SetBorderStyle(ui::TBorderStyle::Single);
    SetBorderIcons(ui::TBorderIcons{true, true, false});
    SetPosition(ui::TPosition::ScreenCenter);
    SetClientSize(kClientWidth, kClientHeight);

    LabelHint.SetWordWrap(true);
    LabelDone.SetAlignment(ui::TAlignment::Center);
    LabelReboot.SetAlignment(ui::TAlignment::Center);
    LabelIdentity.SetCaption("");
    LabelHint.SetCaption("");
    MemoLicense.SetReadOnly(true);
    MemoLicense.SetVerticalScrollBar(true);
    MemoComponent.SetReadOnly(true);
    // The description box only displays text: it claims neither the Enter key nor a stop in the
    // tab sequence.
    MemoComponent.SetWantReturns(false);
    MemoComponent.SetTabStop(false);

    // The text table has no text for it; the hint also names the glyph for
    // screen readers.
    BtnPrint.SetHint("Print");
    // A program built without its pictures shows plain buttons.
    try {
        BtnPrint.SetGlyph(app.GetBackend().LoadResourcePicture("PRINTER"));
    } catch (const EHarbex&) {}
    TreeComponents.SetShowRoot(false);
    TreeComponents.SetReadOnly(true);
    TreeComponents.SetIndent(19);
    // Both lists are still empty here; CreatingWindows fills them when the window is made. They
    // are members of the form, so the addresses stay valid for as long as the form lives.
    TreeComponents.SetImages(&ImagesComponents);
    TreeComponents.SetStateImages(&ImagesCheck);
    // By CheckImage: none, empty, ticked, grey empty, grey ticked, crossed (to be
    // removed: not ticked, and the user may tick it).
    TreeComponents.SetStateChecks({ui::TNodeCheck::None, ui::TNodeCheck::Unchecked, ui::TNodeCheck::Checked,
                                   ui::TNodeCheck::FixedUnchecked, ui::TNodeCheck::FixedChecked,
                                   ui::TNodeCheck::Unchecked});

    // Several buttons are marked as default, but at the start Install is the only one of them
    // visible. A page that shows two of them together would leave it unclear which one Enter
    // presses.
    BtnInstall.SetDefault(true);
    BtnProceed.SetDefault(true);
    BtnLicenseYes.SetDefault(true);
    BtnDone.SetDefault(true);
    BtnRebootNow.SetDefault(true);
    BtnRebootLater.SetCancel(true);

    BtnInstall.OnClick = [this] { BtnInstallClick(); };
    BtnPrint.OnClick = [this] { BtnPrintClick(); };
    ui::TFont printFont;
    printFont.name = "Arial";
    printFont.size = 10;  // height -13 at 96 pixels per inch
    TextPrinter.SetFont(printFont);
    // All four ways out share one handler. The lambda captures only this, not the loop variable,
    // which is gone by the time of a click.
    for (ui::TButton* exit : {&BtnExit, &BtnAbort, &BtnLicenseNo, &BtnRebootLater})
        exit->OnClick = [this] { BtnExitClick(); };

    OnPaint = [this](ui::TCanvas& canvas) { FormPaint(canvas); };
}

// Licence and readme share MemoLicense, so this prints whichever of them was loaded last.
void TFormSetup::BtnPrintClick() { TextPrinter.PrintLines(MemoLicense.Lines(), ""); }

void TFormSetup::SetDetailCaption(const std::string& caption) {
    auto& box = CheckComponentsDetail;
    box.SetCaption(caption);
    // The box and the gap after it take about 20 pixels.
    const int text = Application().GetBackend().MeasureText(box.Font(), caption, ui::TextFlags{}).cx;
    // With the usual width of 120, a caption of 100 pixels still fits on one line (100 + 20 = 120)
    // and one of 101 wraps. The wrapped box then takes Back's top and height, 266 and 29, in place
    // of its own 273 and 17.
    const bool wrap = text + 20 > box.Width();
    box.SetWordWrap(wrap);
    if (wrap) box.SetBounds(box.Left(), BtnBack.Top(), box.Width(), BtnBack.Height());
}

void TFormSetup::SetTitle(const std::string& caption) {
    SetCaption(caption);
    Application().SetTitle(caption);
}

// The picture is loaded before anything is changed, so if loading throws, both images and the
// window's icon stay as they were.
void TFormSetup::SetIconFile(const std::string& path) {
    ui::TPicture icon = Application().GetBackend().LoadPicture(path);
    ImageIconTop.SetPicture(icon);
    ImageIconBottom.SetPicture(icon);
    SetIcon(icon);
}

// The conditions are tested at each painting, so a change of colour depth or theme takes effect
// the next time the window is painted.
void TFormSetup::FormPaint(ui::TCanvas& canvas) {
    // Below 15 bits per pixel the bands would dither into a pattern.
    // In a high-contrast theme the window keeps the theme's own face.
    if (!gradient_ || platform_.Sys().ColourDepth() <= 14 || Application().GetBackend().HighContrast()) return;
    ui::PaintGradient(canvas, ui::clBtnHighlight, ui::clBtnShadow, Height(), Width());
}

void TFormSetup::BtnInstallClick() {
    // The welcome controls go first, so the handler finds their area free for the next page.
    HideWelcome();
    if (OnInstall) OnInstall();
}

// The backdrop is a borrowed pointer, null when none was set, and it must outlive its use here and
// in Repaint.
void TFormSetup::BtnExitClick() {
    PostClose();
    if (background_) background_->Close();
}

// Paints the window first, then the backdrop, and answers waiting messages last, so a run that
// calls this also keeps the window responsive.
void TFormSetup::Repaint() {
    Update();
    // The backdrop shows nothing that the run changes: only what another
    // window uncovered needs painting.
    if (background_) background_->PaintPending();
    AnswerMessages();
}

void TFormSetup::AnswerMessages() { Application().AnswerWhileBusy(); }

}  // namespace harbex::wizard
