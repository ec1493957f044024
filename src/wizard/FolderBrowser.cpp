#include "wizard/FolderBrowser.h"

#include "wizard/StripAccelerators.h"

namespace harbex::wizard {

void FolderBrowser::Browse(const folders::TSpecialFolder& folder, ui::TEdit& edit) {
    if (!dialog_) {
        dialog_ = std::make_unique<controls::TFormDirSel>(app_, context_.Platform);
        dialog_->BtnOK.SetCaption(context_.Text(35));
        dialog_->BtnCancel.SetCaption(context_.Text(36));
    }
    dialog_->SetCaption(StripAccelerators(folder.Caption, context_.Platform.Sys()));
    dialog_->SetPath(edit.Text());
    if (dialog_->ShowModal() == ui::TModalResult::Ok) edit.SetText(dialog_->Edit.Text());
    // Back on the page, the keyboard goes on where the folder was chosen.
    edit.SetFocus();
}

}  // namespace harbex::wizard
