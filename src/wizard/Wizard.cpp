/*
 * Connects the form's buttons to the pages and decides which page follows another. Each decision
 * looks at what the package offers and skips pages that would have nothing to ask. When none is
 * left, control goes to the run through a callback in the context.
 */
#include "wizard/Wizard.h"

namespace harbex::wizard {

// The pages receive this object while it is still being built, so their constructors may keep the
// reference but not call back through it. The handlers below capture this as well, so the
// conductor must live as long as the form can raise clicks.
Wizard::Wizard(TFormSetup& form, WizardContext& context)
    : Readme(form, context),
      Licence(form, context, *this),
      Identity(form, context, *this),
      Components(form, context, *this),
      Folders(form, context, *this),
      FileTypes(form, context, *this),
      form_(form),
      context_(context) {
    form_.OnInstall = [this] { BtnInstallClick(); };
    form_.BtnReadme.OnClick = [this] { Readme.BtnReadmeClick(); };
    form_.BtnComponents.OnClick = [this] { Components.BtnComponentsClick(); };
    form_.BtnAdvanced.OnClick = [this] { Folders.BtnAdvancedClick(); };
    form_.BtnLicenseYes.OnClick = [this] { Licence.BtnLicenseYesClick(); };
}

void Wizard::BtnInstallClick() {
    // The licence comes first even if identity is also asked for; the identity page is entered
    // from here just when there is no licence.
    if (context_.HasLicence()) {
        Licence.EnterFromWelcome();
    } else if (context_.State.IdentityFlags != 0) {
        Identity.Enter();
    } else {
        StartRun();
    }
}

void Wizard::BackFromAdvancedComponents() {
    // Tests the pages in reverse order, so Back lands on the nearest one that has content.
    if (HasFileTypesPage()) {
        FileTypes.Enter();
    } else if (!context_.State.Folders.Named.Empty()) {
        Folders.BtnAdvancedClick();
    } else {
        form_.ShowWelcome();
    }
}

void Wizard::StartRun() {
    // Without a callback the request does nothing.
    if (context_.StartRun) context_.StartRun();
}

}  // namespace harbex::wizard
