// The second advanced page: a check box per file type of the package, for
// whether the run registers it.
#pragma once

#include <vector>

#include "ui/Button.h"
#include "wizard/SetupMain.h"
#include "wizard/WizardContext.h"
#include "wizard/WizardPage.h"

namespace harbex::wizard {

class FileTypesPage : public WizardPage {
public:
    FileTypesPage(TFormSetup& form, WizardContext& context) : form_(form), context_(context) {}

    // The types a user can choose: those not known only from a previous log.
    bool Shows() const override;
    bool Enter(PageId from) override;
    void Back() override;
    bool Proceed() override;
    std::vector<ui::TControl*> Controls() const override { return {&form_.LabelIdentity}; }
    FootButtons Buttons() const override { return kAllFootButtons; }

private:
    void FreeRows();

    TFormSetup& form_;
    WizardContext& context_;
    // The check box of each type shown, by its place in the type list.
    std::vector<std::pair<std::size_t, ui::TCheckBox*>> checks_;
};

}  // namespace harbex::wizard
