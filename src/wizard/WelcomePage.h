// The welcome screen as a page of the Wizard: the window lays it out
// (WelcomeScreen.cpp); the Wizard shows it and leaves it like any page.
#pragma once

#include "wizard/SetupMain.h"
#include "wizard/WizardContext.h"
#include "wizard/WizardPage.h"

namespace harbex::wizard {

class WelcomePage : public WizardPage {
public:
    WelcomePage(TFormSetup& form, WizardContext& context) : form_(form), context_(context) {}

    bool Enter(PageId) override {
        form_.ShowWelcome();
        return true;
    }
    std::vector<ui::TControl*> Controls() const override {
        std::vector<ui::TControl*> controls{&form_.BtnInstall,  &form_.BtnReadme, &form_.BtnComponents,
                                            &form_.BtnAdvanced, &form_.BtnExit,   &form_.LabelHint};
        for (ui::TLabel* label : form_.ExtraWelcomeLabels()) controls.push_back(label);
        for (ui::TControl* control : form_.ScopeChoiceControls()) controls.push_back(control);
        return controls;
    }
    // Leaving towards the installation: the choice of whom to install for
    // is made now, if the package offers one.
    bool Proceed() override {
        if (!form_.HasScopeChoice() || !context_.ChooseScope) return true;
        return context_.ChooseScope(form_.EveryoneChosen());
    }
    FootButtons Buttons() const override { return kNoFootButtons; }

private:
    TFormSetup& form_;
    WizardContext& context_;
};

}  // namespace harbex::wizard
