/*
 * Asks for the name and company as far as the identity flags want them. Enter opens the store and
 * fills the rows from it; Proceed saves the texts and closes the store, while Back drops the rows
 * without saving.
 */
#include "wizard/IdentityPage.h"

namespace harbex::wizard {

bool IdentityPage::Enter(PageId) {
    store_.emplace(context_.State, context_.Platform.Reg(), context_.Hooks);
    // A store that does not open clears the flags in the shared state, so the test below leaves
    // the page without building a row.
    if (!store_->Open()) context_.State.IdentityFlags = 0;
    const std::uint8_t flags = context_.State.IdentityFlags;
    if (flags == 0) return false;

    form_.LabelIdentity.SetCaption(context_.Text(19));
    form_.LabelIdentity.Show();
    form_.RowTop = form_.LabelIdentity.Bottom() + 7;
    form_.RowLeft = form_.ClientWidth() / 3;
    form_.RowWidth = form_.ClientWidth() - form_.RowLeft - 7;
    if (flags & kAskName) {
        nameRow_ = form_.AddEditRow(context_.Text(20), true);
        nameRow_.Edit->SetHint(context_.Text(21));
    }
    if (flags & kAskCompany) {
        companyRow_ = form_.AddEditRow(context_.Text(22), true);
        companyRow_.Edit->SetHint(context_.Text(23));
    }
    store_->Load(name_, company_);
    if (nameRow_.Edit) nameRow_.Edit->SetText(name_);
    if (companyRow_.Edit) companyRow_.Edit->SetText(company_);

    // The hint area moves below the rows, where the boxes' hints appear.
    form_.LabelHint.SetBounds(form_.LabelHint.Left(), form_.RowTop, form_.LabelHint.Width(),
                              form_.BtnProceed.Top() - form_.RowTop - 7);
    form_.LabelHint.Show();
    return true;
}

bool IdentityPage::Proceed() {
    auto take = [](const TFormSetup::EditRow& row, std::string& buffer) {
        // A row that was not asked for has no box, so its buffer keeps the loaded value and Save
        // gets that back. Longer texts are cut to kMaxIdentityLength.
        if (row.Edit) buffer = row.Edit->Text().substr(0, engine::kMaxIdentityLength);
    };
    take(nameRow_, name_);
    take(companyRow_, company_);
    if (store_) store_->Save(name_, company_);
    store_.reset();
    FreeRows();
    return true;
}

void IdentityPage::Back() { FreeRows(); }

void IdentityPage::FreeRows() {
    form_.FreeRow(nameRow_);
    form_.FreeRow(companyRow_);
}

}  // namespace harbex::wizard
