#include "wizard/Wizard.h"

#include <algorithm>

namespace harbex::wizard {

Wizard::Wizard(TFormSetup& form, WizardContext& context)
    : Welcome(form, context),
      Readme(form, context),
      Licence(form, context),
      Identity(form, context),
      Components(form, context),
      Folders(form, context),
      FileTypes(form, context),
      form_(form),
      context_(context) {
    form_.OnInstall = [this] { Start(PageId::Licence, false); };
    form_.BtnReadme.OnClick = [this] {
        if (Readme.Shows()) {
            Start(PageId::Readme, false);
        } else {
            Readme.OpenOutside();
        }
    };
    form_.BtnComponents.OnClick = [this] { Start(PageId::Components, false); };
    form_.BtnAdvanced.OnClick = [this] { Start(PageId::Folders, true); };
    form_.BtnBack.OnClick = [this] { Back(); };
    form_.BtnProceed.OnClick = [this] { Proceed(); };
    form_.BtnLicenseYes.OnClick = [this] { Proceed(); };
}

// Install:    welcome -> licence -> identity -> run
// Components: welcome -> components -> licence -> identity -> run
// Advanced:   welcome -> folders -> file types -> components -> licence -> identity -> run
// Readme:     welcome -> readme
// Back retraces the path; from the licence page it leads to the welcome
// screen, whichever way the page was reached. Pages with nothing to show
// (no licence, no identity to ask, no named folders, no file types) are
// passed over both ways.
PageId Wizard::Next(PageId page) const {
    switch (page) {
        case PageId::Welcome: return PageId::Licence;
        case PageId::Readme: return PageId::Welcome;
        case PageId::Folders: return PageId::FileTypes;
        case PageId::FileTypes: return PageId::Components;
        case PageId::Components: return PageId::Licence;
        case PageId::Licence: return PageId::Identity;
        case PageId::Identity:
        case PageId::Run: break;
    }
    return PageId::Run;
}

PageId Wizard::Previous(PageId page) const {
    switch (page) {
        case PageId::Identity: return PageId::Licence;
        case PageId::Components: return advanced_ ? PageId::FileTypes : PageId::Welcome;
        case PageId::FileTypes: return PageId::Folders;
        case PageId::Welcome:
        case PageId::Readme:
        case PageId::Licence:
        case PageId::Folders:
        case PageId::Run: break;
    }
    return PageId::Welcome;
}

WizardPage& Wizard::Page(PageId page) {
    switch (page) {
        case PageId::Readme: return Readme;
        case PageId::Licence: return Licence;
        case PageId::Identity: return Identity;
        case PageId::Components: return Components;
        case PageId::Folders: return Folders;
        case PageId::FileTypes: return FileTypes;
        case PageId::Welcome:
        case PageId::Run: break;
    }
    return Welcome;
}

void Wizard::Start(PageId page, bool advanced) {
    // The readme is read before any choice, and leads back.
    if (page != PageId::Readme && !Welcome.Proceed()) {
        form_.ShowWelcome();  // Install hid it already
        return;
    }
    advanced_ = advanced;
    Go(page, PageId::Welcome, true);
}

void Wizard::GoOnFromWelcome() {
    advanced_ = false;
    Go(PageId::Licence, PageId::Welcome, true);
}

void Wizard::Proceed() {
    const PageId from = shown_;
    if (!Page(from).Proceed()) return;
    Go(Next(from), from, true);
}

void Wizard::Back() {
    const PageId from = shown_;
    Page(from).Back();
    Go(Previous(from), from, false);
}

void Wizard::Go(PageId page, PageId from, bool forward) {
    if (page == PageId::Run) {
        Leave({}, kNoFootButtons);
        shown_ = PageId::Run;
        StartRun();
        return;
    }
    WizardPage& next = Page(page);
    bool shows = next.Shows();
    if (shows) {
        Leave(next.Controls(), next.Buttons());
        shown_ = page;
        shows = next.Enter(from);
    }
    if (!shows) {
        if (forward) {
            next.Proceed();
        } else {
            next.Back();
        }
        Go(forward ? Next(page) : Previous(page), page, forward);
        return;
    }
    const FootButtons buttons = next.Buttons();
    form_.BtnBack.SetVisible(buttons.Back);
    form_.BtnProceed.SetVisible(buttons.Proceed);
    form_.BtnAbort.SetVisible(buttons.Abort);
    // Enter presses the page's default button; on a page that has none of
    // its own (the readme) that is Back.
    form_.BtnBack.SetDefault(false);
    bool hasDefault = false;
    for (ui::TControl* control : form_.TabStops())
        if (auto* button = dynamic_cast<ui::TButton*>(control); button && button->Default()) hasDefault = true;
    form_.BtnBack.SetDefault(buttons.Back && !hasDefault);
    KeepFocus();
}

void Wizard::KeepFocus() {
    // A control that is hidden gives the focus up to the window, and
    // keyboard users would be left with nothing to act on: the page's
    // default button takes it, or its first control.
    if (form_.ActiveControl()) return;
    if (ui::TButton* button = form_.DefaultButton()) {
        button->SetFocus();
        return;
    }
    const auto stops = form_.TabStops();
    if (!stops.empty()) stops.front()->SetFocus();
}

void Wizard::Leave(const std::vector<ui::TControl*>& kept, FootButtons next) {
    for (ui::TControl* control : Page(shown_).Controls())
        if (std::find(kept.begin(), kept.end(), control) == kept.end()) control->Hide();
    if (!next.Back) form_.BtnBack.Hide();
    if (!next.Proceed) form_.BtnProceed.Hide();
    if (!next.Abort) form_.BtnAbort.Hide();
}

void Wizard::StartRun() {
    // Without a callback the request does nothing.
    if (context_.StartRun) context_.StartRun();
}

}  // namespace harbex::wizard
