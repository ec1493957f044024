// The first advanced page: a row per named folder, with its path to edit
// and a button that opens the folder dialog.
#pragma once

#include <vector>

#include "wizard/SetupMain.h"
#include "wizard/WizardContext.h"

namespace harbex::wizard {

class Wizard;

class FoldersPage {
public:
    FoldersPage(TFormSetup& form, WizardContext& context, Wizard& wizard)
        : form_(form), context_(context), wizard_(wizard) {}

    // The welcome screen's Advanced; also Back from the next pages. Without
    // named folders the page goes on at once.
    void BtnAdvancedClick();

private:
    void FreeRows();
    void Back();
    void Proceed();

    TFormSetup& form_;
    WizardContext& context_;
    Wizard& wizard_;
    std::vector<TFormSetup::EditRow> rows_;  // one per named folder, in list order
};

// A typed path as the page takes it: blanks and control characters gone
// at both ends, then one trailing backslash.
std::string TrimTypedPath(const std::string& text);

}  // namespace harbex::wizard
