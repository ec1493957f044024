#include "wizard/LicencePage.h"

#include "wizard/Wizard.h"

namespace harbex::wizard {

void LicencePage::SetTexts() {
    // The label was the size line, perhaps in its red warning font.
    form_.LabelLicense.SetFont(form_.Font());
    form_.LabelLicense.SetCaption(context_.Text(16));
    form_.BtnLicenseYes.SetCaption(context_.Text(17));
    form_.BtnLicenseNo.SetCaption(context_.Text(18));
}

void LicencePage::ShowCommon() {
    form_.BtnLicenseYes.Show();
    form_.BtnLicenseNo.Show();
    form_.MemoLicense.Show();
    form_.MemoLicense.SetFocus();
    form_.BtnPrint.Show();
    form_.BtnBack.OnClick = [this] { Back(); };
}

void LicencePage::EnterFromWelcome() {
    // Loaded at every entry: the file is the start-up copy, which nothing
    // else changes, but the view is shared with the readme page.
    form_.MemoLicense.LoadFromFile(context_.LicencePath);
    SetTexts();
    form_.LabelLicense.Show();
    ShowCommon();
    form_.BtnBack.Show();
}

void LicencePage::EnterFromComponents() {
    HideControls({&form_.TreeComponents, &form_.MemoComponent, &form_.CheckComponentsDetail, &form_.BtnProceed,
                  &form_.BtnAbort});
    // The size line is showing already, as the components page's.
    SetTexts();
    ShowCommon();
    if (!context_.HasLicence()) {
        form_.BtnLicenseYes.Click();
        return;
    }
    form_.MemoLicense.LoadFromFile(context_.LicencePath);
}

void LicencePage::BtnLicenseYesClick() {
    HideControls({&form_.MemoLicense, &form_.LabelLicense, &form_.BtnPrint, &form_.BtnLicenseNo,
                  &form_.BtnLicenseYes});
    if (context_.State.IdentityFlags != 0) {
        wizard_.Identity.Enter();  // takes BtnBack over
        return;
    }
    form_.BtnBack.Hide();
    wizard_.StartRun();
}

void LicencePage::Back() {
    HideControls({&form_.MemoLicense, &form_.LabelLicense, &form_.BtnPrint, &form_.BtnLicenseNo,
                  &form_.BtnLicenseYes, &form_.BtnBack});
    form_.ShowWelcome();
}

}  // namespace harbex::wizard
