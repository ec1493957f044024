// The ways between the pages of the setup window. The conductor owns the
// pages, wires the welcome screen's buttons and the buttons of the pages
// that several of them share, and hands the last page over to the run.
#pragma once

#include "wizard/IdentityPage.h"
#include "wizard/LicencePage.h"
#include "wizard/ReadmePage.h"
#include "wizard/SetupMain.h"
#include "wizard/WizardContext.h"

namespace harbex::wizard {

class Wizard {
public:
    Wizard(TFormSetup& form, WizardContext& context);
    Wizard(const Wizard&) = delete;
    Wizard& operator=(const Wizard&) = delete;

    // Install, after the welcome screen was hidden: the licence page, else
    // the identity page, else the run.
    void BtnInstallClick();
    // The installation run, from the last page.
    void StartRun();

    ReadmePage Readme;
    LicencePage Licence;
    IdentityPage Identity;

private:
    TFormSetup& form_;
    WizardContext& context_;
};

}  // namespace harbex::wizard
