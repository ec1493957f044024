// The readme page: a rich-text or plain-text readme shown in the setup
// window; any other kind of document is handed to its program.
#pragma once

#include "wizard/SetupMain.h"
#include "wizard/WizardContext.h"
#include "wizard/WizardPage.h"

namespace harbex::wizard {

class ReadmePage : public WizardPage {
public:
    ReadmePage(TFormSetup& form, WizardContext& context) : form_(form), context_(context) {}

    // A rich-text or plain-text readme, which the window shows itself.
    bool Shows() const override;
    // Any other readme: its own program shows it, and the welcome screen stays.
    void OpenOutside();

    bool Enter(PageId from) override;
    std::vector<ui::TControl*> Controls() const override { return {&form_.MemoLicense, &form_.BtnPrint}; }
    FootButtons Buttons() const override { return kBackOnly; }

private:
    TFormSetup& form_;
    WizardContext& context_;
};

}  // namespace harbex::wizard
