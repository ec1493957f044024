#include "wizard/LicencePage.h"

namespace harbex::wizard {

void LicencePage::SetTexts() {
    // The label may have been the size line, in its red warning font.
    form_.LabelLicense.SetFont(form_.Font());
    form_.LabelLicense.SetCaption(context_.Text(16));
    form_.BtnLicenseYes.SetCaption(context_.Text(17));
    form_.BtnLicenseNo.SetCaption(context_.Text(18));
}

bool LicencePage::Enter(PageId) {
    // Loaded at every entry: the file is the start-up copy, which nothing
    // else changes, but the view is shared with the readme page. Loaded
    // first, so that a file that cannot be read leaves the page unshown.
    form_.MemoLicense.LoadFromFile(context_.LicencePath);
    SetTexts();
    form_.LabelLicense.Show();
    form_.BtnLicenseYes.Show();
    form_.BtnLicenseNo.Show();
    form_.MemoLicense.Show();
    form_.MemoLicense.SetFocus();
    form_.BtnPrint.Show();
    return true;
}

void LicencePage::Proceed() {
    // Passed over for want of a licence, the page still takes the label it
    // shares with the size line back to the window's font.
    SetTexts();
}

}  // namespace harbex::wizard
