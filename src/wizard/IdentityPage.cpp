/*
 * Asks for the name and company that IdentityFlags call for, and loads and saves them through the
 * hooks or a registry key. Enter opens the storage before anything is shown; Load and Proceed rely
 * on that check and on the key_ it sets. Proceed stores the values and starts the run, while Back
 * stores nothing. The buffers outlast a visit, so earlier values can reappear when the storage has
 * none.
 */
#include "wizard/IdentityPage.h"

#include "common/AnsiCase.h"
#include "wizard/Wizard.h"

namespace harbex::wizard {
namespace {

// One less than the size given to ReadString, which leaves room for a terminating zero.
constexpr std::size_t kMaxIdentityLength = platform::kIdentityBufferSize - 1;

}  // namespace

// Only the comparison uses the upper-case copy; the subkey is cut from the original and keeps its
// case. "hkey_current_user\Software\Abc" gives CurrentUser and "Software\Abc", as 17 characters
// and the backslash are skipped. A root with nothing after it gives an empty subkey.
std::optional<IdentityKey> ParseIdentityKeyPath(const std::string& keyPath) {
    const std::string upper = AnsiUpperCase(keyPath);
    // The root, a backslash, then the subkey.
    if (upper.compare(0, 17, "HKEY_CURRENT_USER") == 0)
        return IdentityKey{platform::RegRoot::CurrentUser, keyPath.size() > 18 ? keyPath.substr(18) : ""};
    if (upper.compare(0, 18, "HKEY_LOCAL_MACHINE") == 0)
        return IdentityKey{platform::RegRoot::LocalMachine, keyPath.size() > 19 ? keyPath.substr(19) : ""};
    return std::nullopt;
}

// Hooks take precedence when both storage bits are set. With neither bit the result is true and
// key_ stays empty, so the page is shown but nothing is loaded or saved.
bool IdentityPage::OpenStorage() {
    std::uint8_t flags = context_.State.IdentityFlags;
    key_.reset();
    if (flags & kIdentityByHooks) {
        if (!context_.Hooks || !context_.Hooks->HasIdentityHooks()) return false;
        const auto& product = context_.State.Product;
        context_.Hooks->InitIdentity(product.PublisherName, product.ProductName, product.ProductVersion);
        return true;
    }
    if (flags & kIdentityInRegistry) {
        key_ = ParseIdentityKeyPath(context_.State.IdentityKeyPath);
        // Creating the key now shows whether it can be reached before the user types anything.
        if (!key_ || !context_.Platform.Reg().CreateKey(key_->Root, key_->Path)) {
            key_.reset();
            return false;
        }
    }
    return true;
}

void IdentityPage::Enter() {
    // The flags are cleared in the shared state, so the licence page too sees zero from then on
    // and starts the run itself.
    if (!OpenStorage()) context_.State.IdentityFlags = 0;
    const std::uint8_t flags = context_.State.IdentityFlags;
    if (flags == 0) {
        form_.BtnBack.Hide();
        wizard_.StartRun();
        return;
    }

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
    // Loading comes before the boxes are filled, as it writes only to the buffers.
    Load();
    if (nameRow_.Edit) nameRow_.Edit->SetText(name_);
    if (companyRow_.Edit) companyRow_.Edit->SetText(company_);

    // The hint area moves below the rows, where the boxes' hints appear.
    form_.LabelHint.SetBounds(form_.LabelHint.Left(), form_.RowTop, form_.LabelHint.Width(),
                              form_.BtnProceed.Top() - form_.RowTop - 7);
    form_.LabelHint.Show();

    form_.BtnBack.OnClick = [this] { Back(); };
    form_.BtnProceed.OnClick = [this] { Proceed(); };
    form_.BtnBack.Show();
    form_.BtnProceed.Show();
    form_.BtnAbort.Show();
}

void IdentityPage::Load() {
    const std::uint8_t flags = context_.State.IdentityFlags;
    // A null pointer marks a value that is not asked for, here and in Proceed, so it is neither
    // read nor written.
    std::string* name = (flags & kAskName) ? &name_ : nullptr;
    std::string* company = (flags & kAskCompany) ? &company_ : nullptr;
    if (flags & kIdentityByHooks) {
        // Hooks cannot be null here: OpenStorage fails without them, and Enter then clears the
        // flags.
        context_.Hooks->LoadIdentity(name, company);
        return;
    }
    if (!key_) return;
    auto& reg = context_.Platform.Reg();
    auto read = [&](std::string* buffer, const char* value) {
        if (!buffer) return;
        // A value that cannot be read leaves the buffer as it was.
        if (auto text = reg.ReadString(key_->Root, key_->Path, value, platform::kIdentityBufferSize))
            *buffer = *text;
    };
    read(name, "Name");
    read(company, "Company");
}

void IdentityPage::Proceed() {
    const std::uint8_t flags = context_.State.IdentityFlags;
    auto take = [](const TFormSetup::EditRow& row, std::string& buffer) {
        if (row.Edit) buffer = row.Edit->Text().substr(0, kMaxIdentityLength);
    };
    // The texts are taken before Leave frees the rows. A row that was not added has no Edit and
    // leaves its buffer alone.
    take(nameRow_, name_);
    take(companyRow_, company_);
    const std::string* name = (flags & kAskName) ? &name_ : nullptr;
    const std::string* company = (flags & kAskCompany) ? &company_ : nullptr;
    if (flags & kIdentityByHooks) {
        context_.Hooks->SaveIdentity(name, company);
    } else if (key_) {
        auto& reg = context_.Platform.Reg();
        auto write = [&](const std::string* buffer, const char* value) {
            if (!buffer) return;
            reg.WriteString(key_->Root, key_->Path, value, *buffer);
            // So that the uninstaller removes the value again.
            context_.State.RegistryLogLines.Add(context_.State.IdentityKeyPath + "\t" + value);
        };
        write(name, "Name");
        write(company, "Company");
        // The next Enter parses the path and creates the key again.
        key_.reset();
    }
    Leave();
    wizard_.StartRun();
}

void IdentityPage::Back() {
    Leave();
    if (context_.HasLicence()) {
        wizard_.Licence.EnterFromWelcome();
    } else {
        form_.ShowWelcome();
    }
}

// Frees the rows but keeps the buffers, so NameBuffer and CompanyBuffer still answer after the
// page has gone.
void IdentityPage::Leave() {
    form_.FreeRow(nameRow_);
    form_.FreeRow(companyRow_);
    HideControls({&form_.BtnBack, &form_.BtnProceed, &form_.BtnAbort, &form_.LabelIdentity});
}

}  // namespace harbex::wizard
