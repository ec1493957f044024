// The ways between the pages of the setup window. The conductor owns the
// pages, wires the welcome screen's buttons and the buttons of the pages
// that several of them share, and hands the last page over to the run.
#pragma once

#include "wizard/ComponentsPage.h"
#include "wizard/FileTypesPage.h"
#include "wizard/FoldersPage.h"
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
    // The package has file types a user can choose.
    bool HasFileTypesPage() const { return FileTypes.HasContent(); }
    // Back on the components page's advanced variant: the file-types page,
    // else the folders page, else the welcome screen.
    void BackFromAdvancedComponents();

    ReadmePage Readme;
    LicencePage Licence;
    IdentityPage Identity;
    ComponentsPage Components;
    FoldersPage Folders;
    FileTypesPage FileTypes;

private:
    TFormSetup& form_;
    WizardContext& context_;
};

}  // namespace harbex::wizard
