#include "wizard/ReadmePage.h"

#include "common/AnsiCase.h"
#include "common/Paths.h"

namespace harbex::wizard {

bool ReadmePage::Shows() const {
    if (context_.ReadmePath.empty()) return false;
    const std::string extension = AnsiUpperCase(ExtensionPart(context_.ReadmePath));
    return extension == ".RTF" || extension == ".TXT";
}

void ReadmePage::OpenOutside() {
    // A web page or a word processor's document: its own program shows it,
    // and the welcome screen stays. That program is whatever the user's
    // machine associates with the extension: it gets the user's rights, not
    // the engine's.
    if (context_.ReadmePath.empty()) return;
    context_.Platform.ShellApi().ExecuteAsUser(form_.Handle(), "open", context_.ReadmePath, "", "",
                                               platform::ShowCommand::Maximised);
}

bool ReadmePage::Enter(PageId) {
    if (context_.LicenceViewFile != context_.ReadmePath) {
        context_.LicenceViewFile.clear();
        form_.MemoLicense.LoadFromFile(context_.ReadmePath);
        context_.LicenceViewFile = context_.ReadmePath;
    }
    form_.MemoLicense.Show();
    form_.MemoLicense.SetFocus();
    form_.BtnPrint.Show();
    return true;
}

}  // namespace harbex::wizard
