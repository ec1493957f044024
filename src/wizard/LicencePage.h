// The licence page: the licence agreement, to accept (on towards the
// installation) or decline (the program ends).
#pragma once

#include "wizard/SetupMain.h"
#include "wizard/WizardContext.h"
#include "wizard/WizardPage.h"

namespace harbex::wizard {

class LicencePage : public WizardPage {
public:
    LicencePage(TFormSetup& form, WizardContext& context) : form_(form), context_(context) {}

    // Without a licence the page is passed over as if it had been accepted.
    bool Shows() const override { return context_.HasLicence(); }
    bool Enter(PageId from) override;
    // I Accept, which stands where Proceed would.
    bool Proceed() override;
    std::vector<ui::TControl*> Controls() const override {
        return {&form_.MemoLicense, &form_.LabelLicense, &form_.BtnPrint, &form_.BtnLicenseNo, &form_.BtnLicenseYes};
    }
    FootButtons Buttons() const override { return kBackOnly; }

private:
    void SetTexts();

    TFormSetup& form_;
    WizardContext& context_;
};

}  // namespace harbex::wizard
