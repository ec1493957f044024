/*
 * Builds the fixed-size window that follows a removal and draws its progress and its result. The
 * constructor creates every control up front and hides those of the end, so a later change of
 * state only shows, hides and recaptions. ShowStep runs while the uninstaller works, then
 * ShowOutcome swaps the gauge for one of three endings. The texts are held by reference and read
 * again at the end, so the caller keeps them alive as long as the form.
 */
#include "tools/uninstall/UninstallWindow.h"

#include "engine/EndOfRun.h"
#include "ui/Application.h"
#include "ui/PaintGradient.h"

namespace harbex::uninstall {

namespace {

constexpr int kClientWidth = 420;
constexpr int kClientHeight = 200;
// Leaves 7 pixels free on either side: 420 - 14 = 406, placed at left 7.
constexpr int kInner = kClientWidth - 14;
constexpr const char* kRestartNowCaption = "&Restart now";
constexpr const char* kRestartLaterCaption = "Restart &later";

ui::TLabel& AddLine(ui::TForm& form, int top, int height) {
    auto& label = form.Add<ui::TLabel>();
    label.SetTransparent(true);
    // Titles and paths may hold an "&", which has to appear as itself and not underline the next
    // letter.
    label.SetShowAccelChar(false);
    label.SetAutoSize(false);
    label.SetWordWrap(true);
    label.SetBounds(7, top, kInner, height);
    return label;
}

}  // namespace

TFormUninstall::TFormUninstall(ui::TApplication& app, platform::Platform& platform, const UninstallTexts& texts,
                               const std::string& fullTitle)
    : ui::TForm(app),
      LabelHeading(AddLine(*this, 7, 28)),
      LabelStatus(AddLine(*this, 42, 28)),
      LabelItem(AddLine(*this, 76, 15)),
      GaugeProgress(Add<ui::TGauge>()),
      MemoLeft(Add<ui::TMemo>()),
      BtnOk(Add<ui::TButton>()),
      BtnRestartNow(Add<ui::TButton>()),
      BtnRestartLater(Add<ui::TButton>()),
      platform_(platform),
      texts_(texts) {
    SetName("FormUninstall");
    SetCaption(fullTitle);
    app.SetTitle(fullTitle);
    SetBorderStyle(ui::TBorderStyle::Single);
    SetPosition(ui::TPosition::ScreenCenter);
    SetClientSize(kClientWidth, kClientHeight);
    LabelHeading.SetName("LabelHeading");
    LabelHeading.SetCaption(texts.Heading);
    LabelStatus.SetName("LabelStatus");
    LabelStatus.SetCaption(texts.Progress);
    LabelItem.SetName("LabelItem");
    GaugeProgress.SetName("GaugeProgress");
    GaugeProgress.SetBounds(7, 100, kInner, 20);
    GaugeProgress.SetForeColor(ui::clActiveCaption);
    MemoLeft.SetName("MemoLeft");
    // Shares its place with the item label (from 76) and the gauge (100 to 120), so it may be
    // shown only once both are hidden. It ends at 156, above the buttons at 164.
    MemoLeft.SetBounds(7, 76, kInner, 80);
    MemoLeft.SetReadOnly(true);
    MemoLeft.SetWantReturns(false);
    MemoLeft.SetVerticalScrollBar(true);
    // A long path wrapped onto the next line would read as two items.
    MemoLeft.SetHorizontalScrollBar(true);
    MemoLeft.Hide();
    BtnOk.SetName("BtnOk");
    BtnOk.SetCaption("OK");
    BtnOk.SetBounds((kClientWidth - 120) / 2, kClientHeight - 36, 120, 29);
    BtnOk.SetDefault(true);
    BtnOk.SetCancel(true);
    BtnOk.SetTabOrder(0);
    BtnOk.Hide();
    BtnOk.OnClick = [this] { PostClose(); };
    // As the setup program's restart page: restart now is the default,
    // later the cancel button. The log carries no texts for them.
    BtnRestartNow.SetName("BtnRestartNow");
    BtnRestartNow.SetCaption(kRestartNowCaption);
    // The pair is centred with a gap of 14: this button spans 83 to 203 and the other 217 to 337,
    // out of 420.
    BtnRestartNow.SetBounds(kClientWidth / 2 - 127, kClientHeight - 36, 120, 29);
    BtnRestartNow.SetDefault(true);
    BtnRestartNow.SetTabOrder(1);
    BtnRestartNow.Hide();
    BtnRestartNow.OnClick = [this] {
        // When the system refuses, the files still go at the next restart.
        engine::RestartWindows(platform_.Sys());
        PostClose();
    };
    BtnRestartLater.SetName("BtnRestartLater");
    BtnRestartLater.SetCaption(kRestartLaterCaption);
    BtnRestartLater.SetBounds(kClientWidth / 2 + 7, kClientHeight - 36, 120, 29);
    BtnRestartLater.SetCancel(true);
    BtnRestartLater.SetTabOrder(2);
    BtnRestartLater.Hide();
    BtnRestartLater.OnClick = [this] { PostClose(); };
    OnPaint = [this](ui::TCanvas& canvas) { FormPaint(canvas); };
}

// Draws the gradient only above 14 bits of colour: a 16-bit display gets it, a 256-colour one (8
// bits) keeps the plain face.
void TFormUninstall::FormPaint(ui::TCanvas& canvas) {
    // A high-contrast theme keeps its own face.
    if (platform_.Sys().ColourDepth() > 14 && !Application().GetBackend().HighContrast())
        ui::PaintGradient(canvas, ui::clBtnHighlight, ui::clBtnShadow, Height(), Width());
}

void TFormUninstall::ShowStep(const std::string& item, int done, int total) {
    // Registry lines name their value after a TAB, which a label cannot show.
    std::string shown = item;
    for (char& c : shown)
        if (c == '\t') c = '\\';
    LabelItem.SetCaption(shown);
    // The maximum stays at least 1, even for a total of 0.
    GaugeProgress.SetMaxValue(total > 0 ? total : 1);
    // The count is of items already finished: with 5 items the gauge runs from 0 to 4 during the
    // work.
    GaugeProgress.SetProgress(done);
    // The whole removal runs inside one posted call, so the window is repainted here and not left
    // to the message loop.
    Update();
}

void TFormUninstall::ShowOutcome(const UninstallResult& result) {
    GaugeProgress.SetProgress(GaugeProgress.MaxValue());
    GaugeProgress.Hide();
    LabelItem.Hide();
    // A restart is offered only when nothing failed; with items left over, the list is shown
    // instead, even if other files wait for a restart.
    if (result.Complete() && result.RestartNeeded) {
        LabelStatus.SetCaption(texts_.Done + " " + texts_.Restart);
        BtnRestartNow.Show();
        BtnRestartLater.Show();
        BtnRestartNow.SetFocus();
        Update();
        return;
    }
    if (result.Complete()) {
        LabelStatus.SetCaption(texts_.Done);
    } else {
        LabelStatus.SetCaption(texts_.NotRemoved);
        MemoLeft.SetLines(result.NotRemoved);
        MemoLeft.Show();
    }
    BtnOk.Show();
    BtnOk.SetFocus();
    Update();
}

}  // namespace harbex::uninstall
