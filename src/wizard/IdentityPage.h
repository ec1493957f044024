// The identity page: the user's name and company, shown as the identity
// store last kept them and handed back to it on Proceed.
#pragma once

#include <optional>
#include <string>

#include "engine/IdentityStore.h"
#include "wizard/SetupMain.h"
#include "wizard/WizardContext.h"
#include "wizard/WizardPage.h"

namespace harbex::wizard {

using engine::kAskCompany;
using engine::kAskName;
using engine::kIdentityByHooks;
using engine::kIdentityInRegistry;

class IdentityPage : public WizardPage {
public:
    IdentityPage(TFormSetup& form, WizardContext& context) : form_(form), context_(context) {}

    bool Shows() const override { return context_.State.IdentityFlags != 0; }
    // A storage that cannot be reached passes the page over for the rest of
    // the session.
    bool Enter(PageId from) override;
    void Back() override;
    bool Proceed() override;
    // The hint area is the welcome screen's too; left shown, it would cover
    // the end page (and the welcome line's links would still write to it).
    std::vector<ui::TControl*> Controls() const override { return {&form_.LabelIdentity, &form_.LabelHint}; }
    FootButtons Buttons() const override { return kAllFootButtons; }

    // What the buffers hold: what was loaded or typed last.
    const std::string& NameBuffer() const { return name_; }
    const std::string& CompanyBuffer() const { return company_; }

private:
    void FreeRows();

    TFormSetup& form_;
    WizardContext& context_;
    std::optional<engine::IdentityStore> store_;  // from entry to Proceed
    std::string name_, company_;
    TFormSetup::EditRow nameRow_, companyRow_;
};

}  // namespace harbex::wizard
