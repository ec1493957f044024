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
    // The file is the start-up copy, which nothing else changes: it is
    // loaded again only when the readme took the view over in between.
    // Loaded first, so that a file that cannot be read leaves the page
    // unshown.
    if (context_.LicenceViewFile != context_.LicencePath) {
        context_.LicenceViewFile.clear();
        form_.MemoLicense.LoadFromFile(context_.LicencePath);
        context_.LicenceViewFile = context_.LicencePath;
    }
    SetTexts();
    form_.LabelLicense.Show();
    form_.BtnLicenseYes.Show();
    form_.BtnLicenseNo.Show();
    form_.MemoLicense.Show();
    form_.MemoLicense.SetFocus();
    form_.BtnPrint.Show();
    return true;
}

bool LicencePage::Proceed() {
    // Passed over for want of a licence, the page still takes the label it
    // shares with the size line back to the window's font.
    SetTexts();
    return true;
}

}  // namespace harbex::wizard
