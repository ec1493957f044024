// The welcome screen of the setup window: its information lines, the
// button stack and the ways into and out of it.
#include "wizard/SetupMain.h"

namespace harbex::wizard {

namespace {
// Also the top of the first line, and the distance of the first extra line from the page heading.
constexpr int kLeftMargin = 7;
constexpr int kRefusalGap = 14;
// The choice of whom to install for heads the hint's column, beside
// Install, however short the stack; the hints follow below it.
constexpr int kScopeGap = 4;
constexpr int kHintGap = 12;
constexpr int kRadioHeight = 17;
constexpr int kScopeTabOrder = 5;  // after the stack's buttons
}  // namespace

// The label sizes itself to its caption, so callers can read Right and Bottom straight away to
// place the next one.
ui::TLabel& TFormSetup::AddInfoLabel(int left, int top, const std::string& text) {
    auto& label = Add<ui::TLabel>();
    label.SetTransparent(true);
    label.SetShowAccelChar(false);
    label.SetCaption(text);
    label.SetLeft(left);
    label.SetTop(top);
    return label;
}

controls::TURLLabel& TFormSetup::AddLinkLabel(int left, int top, const std::string& text, const std::string& url) {
    auto& label = Add<controls::TURLLabel>(platform_.ShellApi());
    label.SetTransparent(true);
    label.SetShowAccelChar(false);
    label.SetCaption(text);
    label.SetURL(url);
    label.SetHint(text + "\r" + url);
    // Works on a copy of the label's font, which takes effect only at SetFont below.
    ui::TFont font = label.Font();
    font.name = Font().name;
    font.color = ui::clBlue;
    font.style |= ui::fsUnderline;
    // A high-contrast theme gives links a colour of its own, for every state.
    if (Application().GetBackend().HighContrast()) {
        font.color = ui::clHotLight;
        label.SetColorMoveOver(ui::clHotLight);
        label.SetColorClick(ui::clHotLight);
    }
    label.SetFont(font);
    label.SetLeft(left);
    label.SetTop(top);
    return label;
}

// Publisher and product are separate labels, so the blank between them has to be measured as a
// distance.
int TFormSetup::BlankWidth() {
    ui::TextFlags flags;
    flags.showAccelChar = false;
    return Application().GetBackend().MeasureText(Font(), " ", flags).cx;
}

// Lays the first line out from left to right as separate labels, because publisher and product may
// each carry a link of their own. "Welcome to", "A", "B", "2" and "setup" become the labels
// "Welcome to ", "A", "B 2" and " setup". ShowRefusal places its lines by the bottom recorded at
// the end, so this has to run before it.
void TFormSetup::BuildWelcomeLines(const WelcomeProduct& product, const std::string& textBefore,
                                   const std::string& textAfter, const std::string& dateLine,
                                   const std::string& infoLine) {
    const int top = kLeftMargin;
    ui::TLabel* last = &AddInfoLabel(kLeftMargin, top, textBefore + " ");
    int left = last->Right();
    // Captures left by reference: the product must see the position as moved on by the publisher,
    // if there is one.
    auto nameLabel = [&](const std::string& text, const std::string& url) -> ui::TLabel& {
        if (url.empty()) return AddInfoLabel(left, top, text);
        return AddLinkLabel(left, top, text, url);
    };
    if (!product.PublisherName.empty()) {
        last = &nameLabel(product.PublisherName, product.PublisherUrl);
        left = last->Right() + BlankWidth();
    }
    std::string productText = product.ProductName;
    if (!product.ProductVersion.empty()) productText += " " + product.ProductVersion;
    last = &nameLabel(productText, product.ProductUrl);
    last = &AddInfoLabel(last->Right(), top, " " + textAfter);

    ui::TLabel& second = AddInfoLabel(kLeftMargin, last->Bottom(), dateLine);
    ui::TLabel& third = AddInfoLabel(kLeftMargin, second.Bottom(), infoLine);
    linesBottom_ = third.Bottom();
}

void TFormSetup::SetReadmeAvailable(bool available) {
    readmeAvailable_ = available;
    if (available) return;
    // From the bottom up, each button takes the place of the one above before that one moves: Exit
    // goes from 266 to 231, Advanced to 196, Components to 161. Nothing moves them back, and a
    // second call would shift them again, so call this once.
    BtnExit.SetTop(BtnAdvanced.Top());
    BtnAdvanced.SetTop(BtnComponents.Top());
    BtnComponents.SetTop(BtnReadme.Top());
    BtnReadme.Hide();
}

void TFormSetup::ShowRefusal(const std::string& line1, const std::string& line2) {
    BtnInstall.SetEnabled(false);
    BtnComponents.SetEnabled(false);
    BtnAdvanced.SetEnabled(false);
    ui::TLabel& first = AddInfoLabel(kLeftMargin, linesBottom_ + kRefusalGap, line1);
    AddInfoLabel(kLeftMargin, first.Bottom(), line2);
}

// Works from the buttons' current tops, so SetReadmeAvailable must come first; the other way
// round, Exit and Advanced could land on the same spot. With a readme but neither page, Exit goes
// from 266 to 231 and then to 196.
void TFormSetup::CloseUpButtonStack(bool componentsAvailable, bool advancedEnabled) {
    componentsAvailable_ = componentsAvailable;
    advancedEnabled_ = advancedEnabled;
    if (!componentsAvailable) {
        BtnExit.SetTop(BtnAdvanced.Top());
        BtnAdvanced.SetTop(BtnComponents.Top());
        BtnComponents.Hide();
    }
    if (!advancedEnabled) {
        BtnExit.SetTop(BtnAdvanced.Top());
        BtnAdvanced.Hide();
    }
}

void TFormSetup::ShowScopeChoice(const std::string& heading, const std::string& everyone,
                                 const std::string& onlyMe) {
    const int left = LabelHint.Left();
    const int width = LabelHint.Width();
    // Read before the hint moves, so that its bottom edge can be kept.
    const int hintBottom = LabelHint.Bottom();
    scopeHeading_ = &AddInfoLabel(left, LabelHint.Top(), heading);
    int top = scopeHeading_->Bottom() + kScopeGap;
    int tabOrder = kScopeTabOrder;
    // The addresses of the two members serve both to pick the caption and to store the new button.
    // Tab orders are 5 and 6.
    for (auto* slot : {&scopeEveryone_, &scopeOnlyMe_}) {
        auto& radio = Add<ui::TRadioButton>();
        radio.SetCaption(slot == &scopeEveryone_ ? everyone : onlyMe);
        radio.SetBounds(left, top, width, kRadioHeight);
        radio.SetTabOrder(tabOrder++);
        top = radio.Bottom() + kScopeGap;
        *slot = &radio;
    }
    // With a heading 13 pixels high, top is now 185: the hint moves from 126 to 197 and shrinks
    // from 134 to 63, still ending at 260.
    LabelHint.SetBounds(left, top + kHintGap, width, hintBottom - top - kHintGap);
    scopeEveryone_->SetName("RadioEveryone");
    scopeOnlyMe_->SetName("RadioOnlyMe");
    scopeEveryone_->SetChecked(true);
}

void TFormSetup::FixScopeChoice() {
    // Heading and both buttons are made together, so testing one pointer answers for all three.
    if (!scopeEveryone_) return;
    scopeEveryone_->SetEnabled(false);
    scopeOnlyMe_->SetEnabled(false);
}

std::vector<ui::TControl*> TFormSetup::ScopeChoiceControls() const {
    if (!scopeEveryone_) return {};
    return {scopeHeading_, scopeEveryone_, scopeOnlyMe_};
}

ui::TLabel& TFormSetup::AddExtraWelcomeLabel(const std::string& text) {
    // The first line stands 7 pixels above the page heading, each further
    // one below the previous.
    int top = extraWelcomeLabels_.empty() ? LabelIdentity.Top() - kLeftMargin : extraWelcomeLabels_.back()->Bottom();
    ui::TLabel& label = AddInfoLabel(kLeftMargin, top, text);
    // Recorded so that ShowWelcome, HideWelcome and the welcome page's control list include it.
    extraWelcomeLabels_.push_back(&label);
    return label;
}

void TFormSetup::ShowWelcome() {
    BtnInstall.Show();
    BtnExit.Show();
    // These three follow their flags, since a missing button has given up its slot to another. The
    // Components and Advanced flags start false, so both stay hidden until preparation sets them.
    BtnReadme.SetVisible(readmeAvailable_);
    BtnComponents.SetVisible(componentsAvailable_);
    BtnAdvanced.SetVisible(advancedEnabled_);
    LabelHint.Show();
    for (ui::TLabel* label : extraWelcomeLabels_) label->Show();
    for (ui::TControl* control : ScopeChoiceControls()) control->Show();
    // Back occupies the same spot as Exit in the full stack, 49 by 266, so the two must not show
    // together.
    BtnBack.Hide();
    BtnProceed.Hide();
    BtnAbort.Hide();
}

void TFormSetup::HideWelcome() {
    // The casts give the list one element type; without them the differing pointer types would not
    // compile. The information lines are not included and stay as they are.
    for (ui::TControl* control : {static_cast<ui::TControl*>(&BtnInstall), static_cast<ui::TControl*>(&BtnReadme),
                                  static_cast<ui::TControl*>(&BtnComponents), static_cast<ui::TControl*>(&BtnAdvanced),
                                  static_cast<ui::TControl*>(&BtnExit), static_cast<ui::TControl*>(&LabelHint)})
        control->Hide();
    for (ui::TLabel* label : extraWelcomeLabels_) label->Hide();
    for (ui::TControl* control : ScopeChoiceControls()) control->Hide();
}

}  // namespace harbex::wizard
