// The welcome screen as a page of the Wizard: the window lays it out
// (WelcomeScreen.cpp); the Wizard shows it and leaves it like any page.
#pragma once

#include "wizard/SetupMain.h"
#include "wizard/WizardPage.h"

namespace harbex::wizard {

class WelcomePage : public WizardPage {
public:
    explicit WelcomePage(TFormSetup& form) : form_(form) {}

    bool Enter(PageId) override {
        form_.ShowWelcome();
        return true;
    }
    std::vector<ui::TControl*> Controls() const override {
        std::vector<ui::TControl*> controls{&form_.BtnInstall,  &form_.BtnReadme, &form_.BtnComponents,
                                            &form_.BtnAdvanced, &form_.BtnExit,   &form_.LabelHint};
        for (ui::TLabel* label : form_.ExtraWelcomeLabels()) controls.push_back(label);
        return controls;
    }
    FootButtons Buttons() const override { return kNoFootButtons; }

private:
    TFormSetup& form_;
};

}  // namespace harbex::wizard
