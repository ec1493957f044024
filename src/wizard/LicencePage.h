// The licence page: the licence agreement, to accept (on towards the
// installation) or decline (the program ends).
#pragma once

#include "wizard/SetupMain.h"
#include "wizard/WizardContext.h"

namespace harbex::wizard {

class Wizard;

class LicencePage {
public:
    LicencePage(TFormSetup& form, WizardContext& context, Wizard& wizard)
        : form_(form), context_(context), wizard_(wizard) {}

    // From Install on the welcome screen (which is already hidden), and
    // from Back on the identity page.
    void EnterFromWelcome();
    // From Proceed on the components page; without a licence this goes on
    // at once as if it had been accepted.
    void EnterFromComponents();
    void BtnLicenseYesClick();

private:
    void SetTexts();
    void ShowCommon();
    void Back();

    TFormSetup& form_;
    WizardContext& context_;
    Wizard& wizard_;
};

}  // namespace harbex::wizard
