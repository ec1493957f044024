/*
 * Makes a check box for each file type that is not LogOnly and, in Proceed, writes the ticks back
 * to the Register marks; Back drops the boxes and leaves the marks alone.
 */
#include "wizard/FileTypesPage.h"

namespace harbex::wizard {

bool FileTypesPage::Shows() const {
    for (const auto& type : context_.State.FileTypes)
        if (!type.LogOnly) return true;
    return false;
}

bool FileTypesPage::Enter(PageId) {
    form_.LabelIdentity.SetCaption(context_.Text(34));
    form_.LabelIdentity.Show();
    form_.RowLeft = 28;
    form_.RowTop = form_.LabelIdentity.Bottom() + 7;
    // As wide as the folder rows' boxes, also when the folders page was
    // passed over.
    form_.RowWidth = form_.ClientWidth() - form_.ClientWidth() / 3 - 7;
    const auto& types = context_.State.FileTypes;
    checks_.clear();
    for (std::size_t i = 0; i < types.size(); ++i) {
        if (types[i].LogOnly) continue;
        ui::TCheckBox& check = form_.AddCheckRow(types[i].DisplayText());
        check.SetChecked(types[i].Register);
        // The index is the place in the full list, not the row: if type 0 is LogOnly, the first
        // box belongs to type 1.
        checks_.emplace_back(i, &check);
    }
    return true;
}

void FileTypesPage::FreeRows() {
    for (auto& [index, check] : checks_) form_.Free(*check);
    checks_.clear();
}

void FileTypesPage::Back() {
    FreeRows();  // the ticks go with them
}

bool FileTypesPage::Proceed() {
    auto& types = context_.State.FileTypes;
    // The ticks must be read before FreeRows, which frees the boxes.
    for (auto& [index, check] : checks_) types[index].Register = check->Checked();
    FreeRows();
    return true;
}

}  // namespace harbex::wizard
