#include "wizard/ReadmePage.h"

#include "common/AnsiCase.h"
#include "common/Paths.h"

namespace harbex::wizard {

void ReadmePage::BtnReadmeClick() {
    if (context_.ReadmePath.empty()) return;
    const std::string extension = AnsiUpperCase(ExtensionPart(context_.ReadmePath));
    if (extension != ".RTF" && extension != ".TXT") {
        // A web page or a word processor's document: its own program shows
        // it, and the welcome screen stays. That program is whatever the
        // user's machine associates with the extension: it gets the user's
        // rights, not the engine's.
        context_.Platform.ShellApi().ExecuteAsUser(form_.Handle(), "open", context_.ReadmePath, "", "",
                                                   platform::ShowCommand::Maximised);
        return;
    }
    form_.HideWelcome();
    form_.MemoLicense.LoadFromFile(context_.ReadmePath);
    form_.MemoLicense.Show();
    form_.MemoLicense.SetFocus();
    form_.BtnPrint.Show();
    form_.BtnBack.OnClick = [this] { Back(); };
    form_.BtnBack.Show();
}

void ReadmePage::Back() {
    form_.MemoLicense.Hide();
    form_.BtnBack.Hide();
    form_.BtnPrint.Hide();
    form_.ShowWelcome();
}

}  // namespace harbex::wizard
