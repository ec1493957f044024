/*
 * Shows a check box for each file type that is not LogOnly and, on Proceed, copies the ticks into
 * the types' Register marks before going on to the components page. Back drops the ticks.
 */
#include "wizard/FileTypesPage.h"

#include "wizard/Wizard.h"

namespace harbex::wizard {

bool FileTypesPage::HasContent() const {
    for (const auto& type : context_.State.FileTypes)
        if (!type.LogOnly) return true;
    return false;
}

void FileTypesPage::Enter() {
    form_.LabelIdentity.SetCaption(context_.Text(34));
    form_.LabelIdentity.Show();
    form_.RowLeft = 28;
    form_.RowTop = form_.LabelIdentity.Bottom() + 7;
    const auto& types = context_.State.FileTypes;
    checks_.clear();
    for (std::size_t i = 0; i < types.size(); ++i) {
        if (types[i].LogOnly) continue;
        ui::TCheckBox& check = form_.AddCheckRow(types[i].DisplayText());
        check.SetChecked(types[i].Register);
        // The index is kept because skipped types shift the rows: if the second of three types is
        // LogOnly, the two boxes belong to 0 and 2.
        checks_.emplace_back(i, &check);
    }
    form_.BtnBack.OnClick = [this] { Back(); };
    form_.BtnProceed.OnClick = [this] { Proceed(); };
    form_.BtnBack.Show();
    form_.BtnProceed.Show();
    form_.BtnAbort.Show();
}

void FileTypesPage::FreeRows() {
    for (auto& [index, check] : checks_) form_.Free(*check);
    checks_.clear();
}

void FileTypesPage::Back() {
    FreeRows();  // the ticks go with them
    form_.LabelIdentity.Hide();
    // Without named folders the folders page presses its own Proceed and would lead straight back
    // here, so it is passed over.
    if (context_.State.Folders.Named.Empty()) {
        form_.ShowWelcome();
    } else {
        wizard_.Folders.BtnAdvancedClick();
    }
}

void FileTypesPage::Proceed() {
    auto& types = context_.State.FileTypes;
    // Must come before FreeRows, which takes the boxes away.
    for (auto& [index, check] : checks_) types[index].Register = check->Checked();
    FreeRows();
    form_.LabelIdentity.Hide();
    wizard_.Components.EnterAdvanced();
}

}  // namespace harbex::wizard
