// The ways between the pages of the setup window. The conductor owns the
// pages, binds the welcome screen's buttons and the buttons that several
// pages share, holds the table of which page follows which, hides the page
// left and hands the last page over to the run. A page never names another.
#pragma once

#include "wizard/ComponentsPage.h"
#include "wizard/FileTypesPage.h"
#include "wizard/FoldersPage.h"
#include "wizard/IdentityPage.h"
#include "wizard/LicencePage.h"
#include "wizard/ReadmePage.h"
#include "wizard/SetupMain.h"
#include "wizard/WelcomePage.h"
#include "wizard/WizardContext.h"
#include "wizard/WizardPage.h"

namespace harbex::wizard {

class Wizard {
public:
    Wizard(TFormSetup& form, WizardContext& context);
    Wizard(const Wizard&) = delete;
    Wizard& operator=(const Wizard&) = delete;

    WelcomePage Welcome;
    ReadmePage Readme;
    LicencePage Licence;
    IdentityPage Identity;
    ComponentsPage Components;
    FoldersPage Folders;
    FileTypesPage FileTypes;

    // Past the welcome screen as Install goes, its choices made already
    // (by a run of the program before this one).
    void GoOnFromWelcome();

private:
    // The transition table: the page after and the page before `page` on
    // the path taken.
    PageId Next(PageId page) const;
    PageId Previous(PageId page) const;
    WizardPage& Page(PageId page);

    // From the welcome screen's buttons.
    void Start(PageId page, bool advanced);
    void Proceed();
    void Back();
    // Shows `page`, reached from `from` going forward or back; a page with
    // nothing to show is passed over in the same direction.
    void Go(PageId page, PageId from, bool forward);
    // Hides the controls of the page showing that `next` does not show too,
    // and the shared buttons `next` has no use for.
    void Leave(const std::vector<ui::TControl*>& kept, FootButtons next);
    void KeepFocus();
    void StartRun();

    TFormSetup& form_;
    WizardContext& context_;
    PageId shown_ = PageId::Welcome;
    bool advanced_ = false;  // the path through the folders and file-types pages
};

}  // namespace harbex::wizard
