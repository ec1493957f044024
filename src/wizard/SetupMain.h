// The setup window: one fixed-size window whose pages are sets of its own
// controls, shown and hidden in turn.
//
// The window is presentation only. It knows nothing of the package: the
// session (session::SetupSession) owns it, reads the package and hands it
// the texts to show. What the user asks for (Install, leaving) reaches the
// session through the window's events.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "controls/TextPrinter.h"
#include "controls/URLLabel.h"
#include "engine/RunUi.h"
#include "platform/Platform.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Edit.h"
#include "ui/Form.h"
#include "ui/Gauge.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/ImageList.h"
#include "ui/RichView.h"
#include "ui/TreeView.h"

namespace harbex::wizard {

class TFormBackground;

// The product's information as the welcome screen's first line shows it.
struct WelcomeProduct {
    std::string PublisherName;
    std::string PublisherUrl;
    std::string ProductName;
    std::string ProductUrl;
    std::string ProductVersion;
};

// Publisher, product and version joined with blanks, the empty ones left out.
std::string FullTitle(const WelcomeProduct& product);

class TFormSetup : public ui::TForm, public engine::RunUi, public engine::EndPage {
public:
    static constexpr int kClientWidth = 511;
    static constexpr int kClientHeight = 302;

    TFormSetup(ui::TApplication& app, platform::Platform& platform);
    ~TFormSetup() override;

    // ---- the window's controls, in the order of its layout
    ui::TImage& ImageIconTop;
    ui::TImage& ImageIconBottom;
    ui::TLabel& LabelLicense;
    ui::TLabel& LabelIdentity;
    ui::TLabel& LabelHint;
    ui::TLabel& LabelDone;
    ui::TLabel& LabelReboot;
    ui::TRichView& MemoLicense;
    ui::TTreeView& TreeComponents;
    ui::TMemo& MemoComponent;
    ui::TButton& BtnInstall;
    ui::TButton& BtnReadme;
    ui::TButton& BtnComponents;
    ui::TButton& BtnAdvanced;
    ui::TButton& BtnExit;
    ui::TButton& BtnBack;
    ui::TButton& BtnPrint;
    ui::TCheckBox& CheckComponentsDetail;
    ui::TButton& BtnLicenseYes;
    ui::TButton& BtnProceed;
    ui::TButton& BtnLicenseNo;
    ui::TButton& BtnAbort;
    ui::TButton& BtnDone;
    ui::TButton& BtnRebootNow;
    ui::TButton& BtnRebootLater;
    ui::TImageList ImagesComponents;  // component, closed and open folder, file, shortcut, internet shortcut
    ui::TImageList ImagesCheck;       // nothing, box, ticked, grey box, grey ticked, crossed
    // Prints the licence or readme: Arial at 10 points, one-inch margins.
    controls::TTextPrinter TextPrinter;

    // ---- welcome screen
    // A plain label showing its text literally ("&" is no accelerator mark).
    ui::TLabel& AddInfoLabel(int left, int top, const std::string& text);
    // A hyperlink label; its hint shows the text and, below, the address.
    controls::TURLLabel& AddLinkLabel(int left, int top, const std::string& text, const std::string& url);

    // The three information lines. textBefore and textAfter are texts 1
    // and 2; dateLine and infoLine the second and third lines.
    void BuildWelcomeLines(const WelcomeProduct& product, const std::string& textBefore, const std::string& textAfter,
                           const std::string& dateLine, const std::string& infoLine);
    // The bottom of the third line (0 before the lines are built).
    int WelcomeLinesBottom() const { return linesBottom_; }
    // The window's caption, which is also the application's title.
    void SetTitle(const std::string& caption);
    void SetIconFile(const std::string& path);
    // No readme: the buttons below it move up one slot.
    void SetReadmeAvailable(bool available);
    // Installing is not allowed: the two refusal lines, and every way
    // towards installing greyed.
    void ShowRefusal(const std::string& line1, const std::string& line2);
    // The end of preparation closes up the stack for the pages it found missing.
    void CloseUpButtonStack(bool componentsAvailable, bool advancedEnabled);
    void SetAdvancedEnabled(bool enabled) { advancedEnabled_ = enabled; }
    void SetGradientBackground(bool gradient) { gradient_ = gradient; }
    bool ReadmeAvailable() const { return readmeAvailable_; }
    bool ComponentsAvailable() const { return componentsAvailable_; }

    // Whom a "choice" package installs for: a line and two radio buttons
    // under the hint, every user chosen first (the package's default).
    void ShowScopeChoice(const std::string& heading, const std::string& everyone, const std::string& onlyMe);
    bool HasScopeChoice() const { return scopeEveryone_ != nullptr; }
    bool EveryoneChosen() const { return scopeEveryone_ && scopeEveryone_->Checked(); }
    ui::TRadioButton* ScopeEveryone() const { return scopeEveryone_; }
    ui::TRadioButton* ScopeOnlyMe() const { return scopeOnlyMe_; }
    // The session was prepared for the choice: it can no longer change.
    void FixScopeChoice();
    // The choice's controls, empty without one.
    std::vector<ui::TControl*> ScopeChoiceControls() const;

    // Lines that the detection of a previous installation adds above the
    // page heading, one below the other.
    ui::TLabel& AddExtraWelcomeLabel(const std::string& text);
    const std::vector<ui::TLabel*>& ExtraWelcomeLabels() const { return extraWelcomeLabels_; }

    void ShowWelcome();
    void HideWelcome();

    // Install hands over to whoever owns the window.
    ui::TNotifyEvent OnInstall;
    void BtnInstallClick();
    // Every way out: the close is posted, so the window closes after the
    // click's handler has returned.
    void BtnExitClick();

    // The caption of the components page's detail box; one that does not
    // fit its 120 pixels takes two lines, as high as the buttons beside it.
    void SetDetailCaption(const std::string& caption);

    // ---- rows made on entering a page and freed on leaving it
    // The input column's left edge and width, and the top of the next row.
    int RowLeft = 0;
    int RowTop = 0;
    int RowWidth = 0;
    struct EditRow {
        ui::TLabel* Label = nullptr;
        ui::TEdit* Edit = nullptr;
        ui::TButton* Browse = nullptr;  // the "..." button of a folder row
    };
    // A labelled edit box of 255 characters at most; with fixedPitch in
    // "Courier" 10 points. The label's accelerator focuses the box.
    EditRow AddEditRow(const std::string& caption, bool fixedPitch);
    // An edit row with a "..." button at its right end.
    EditRow AddBrowseRow(const std::string& caption);
    ui::TCheckBox& AddCheckRow(const std::string& caption);
    // Frees the row's controls and empties it.
    void FreeRow(EditRow& row);

    // ---- the backdrop, closed with the window and painted with it by the run
    void SetBackground(TFormBackground* background) { background_ = background; }
    TFormBackground* Background() const { return background_; }

    // ---- the installation run's view of the window
    engine::ProgressRow& AddProgressRow(const std::string& text) override;
    void FreeProgressRows() override;
    void Repaint() override;
    void AnswerMessages() override;
    platform::WindowHandle Owner() override { return Handle(); }
    std::string Caption() override { return ui::TForm::Caption(); }
    int ProgressRowTop() const { return progressRowTop_; }

    // ---- the end page
    void ShowDoneText(const std::string& text) override;
    void ShowDoneButton(const std::string& caption) override;
    void ShowExitButton(const std::string& caption) override;
    void ShowRestartOffer(const std::string& label, const std::string& restartNow,
                          const std::string& restartLater) override;
    // Made by the first call, below the other controls: a window that never
    // shows them has them not (null until then).
    void ShowNotUndone(const std::string& heading, const std::vector<std::string>& items) override;
    ui::TLabel* LabelNotUndone() const { return labelNotUndone_; }
    ui::TMemo* MemoNotUndone() const { return memoNotUndone_; }
    void Leave() override { BtnExitClick(); }
    // Prints the lines of the text shown; an error shows in a box and the
    // page stays.
    void BtnPrintClick();
    // What Done and Restart now do needs the session's state.
    ui::TNotifyEvent OnDone;
    ui::TNotifyEvent OnRebootNow;

protected:
    // The tree's pictures: needed only by its window, which a silent
    // session never makes.
    void CreatingWindows() override;

private:
    class Row;
    void FormPaint(ui::TCanvas& canvas);
    int BlankWidth();

    platform::Platform& platform_;
    TFormBackground* background_ = nullptr;
    std::vector<ui::TLabel*> extraWelcomeLabels_;
    ui::TLabel* scopeHeading_ = nullptr;
    ui::TRadioButton* scopeEveryone_ = nullptr;
    ui::TRadioButton* scopeOnlyMe_ = nullptr;
    std::vector<std::unique_ptr<engine::ProgressRow>> rows_;
    int progressRowTop_ = 0;
    ui::TLabel* labelNotUndone_ = nullptr;
    ui::TMemo* memoNotUndone_ = nullptr;
    int linesBottom_ = 0;
    bool readmeAvailable_ = true;
    bool componentsAvailable_ = false;
    bool advancedEnabled_ = false;
    bool gradient_ = false;
};

}  // namespace harbex::wizard
