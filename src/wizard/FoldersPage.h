// The first advanced page: a row per named folder, with its path to edit
// and a button that opens the folder dialog.
#pragma once

#include <vector>

#include "wizard/SetupMain.h"
#include "wizard/WizardContext.h"
#include "wizard/WizardPage.h"

namespace harbex::wizard {

class FoldersPage : public WizardPage {
public:
    FoldersPage(TFormSetup& form, WizardContext& context) : form_(form), context_(context) {}

    // Without named folders the page is passed over, its folders expanded.
    bool Shows() const override { return !context_.State.Folders.Named.Empty(); }
    bool Enter(PageId from) override;
    void Back() override;
    // The typed paths become the folders, and the components' folders
    // are expanded with them.
    bool Proceed() override;
    std::vector<ui::TControl*> Controls() const override { return {}; }
    FootButtons Buttons() const override { return kAllFootButtons; }

private:
    void FreeRows();

    TFormSetup& form_;
    WizardContext& context_;
    std::vector<TFormSetup::EditRow> rows_;  // one per named folder, in list order
};

// A typed path as the page takes it: blanks and control characters gone
// at both ends, then one trailing backslash.
std::string TrimTypedPath(const std::string& text);

}  // namespace harbex::wizard
