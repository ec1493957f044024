// The second advanced page: a check box per file type of the package, for
// whether the run registers it.
#pragma once

#include <vector>

#include "ui/Button.h"
#include "wizard/SetupMain.h"
#include "wizard/WizardContext.h"

namespace harbex::wizard {

class Wizard;

class FileTypesPage {
public:
    FileTypesPage(TFormSetup& form, WizardContext& context, Wizard& wizard)
        : form_(form), context_(context), wizard_(wizard) {}

    // The types a user can choose: those not known only from a previous log.
    bool HasContent() const;
    void Enter();

private:
    void FreeRows();
    void Back();
    void Proceed();

    TFormSetup& form_;
    WizardContext& context_;
    Wizard& wizard_;
    // The check box of each type shown, by its place in the type list.
    std::vector<std::pair<std::size_t, ui::TCheckBox*>> checks_;
};

}  // namespace harbex::wizard
