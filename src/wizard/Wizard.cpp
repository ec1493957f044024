#include "wizard/Wizard.h"

namespace harbex::wizard {

Wizard::Wizard(TFormSetup& form, WizardContext& context)
    : Readme(form, context), Licence(form, context, *this), Identity(form, context, *this), form_(form),
      context_(context) {
    form_.OnInstall = [this] { BtnInstallClick(); };
    form_.BtnReadme.OnClick = [this] { Readme.BtnReadmeClick(); };
    form_.BtnLicenseYes.OnClick = [this] { Licence.BtnLicenseYesClick(); };
}

void Wizard::BtnInstallClick() {
    if (context_.HasLicence()) {
        Licence.EnterFromWelcome();
    } else if (context_.State.IdentityFlags != 0) {
        Identity.Enter();
    } else {
        StartRun();
    }
}

void Wizard::StartRun() {
    if (context_.StartRun) context_.StartRun();
}

}  // namespace harbex::wizard
