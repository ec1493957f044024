// The identity page's view of the support library.
#pragma once

#include "session/hooks/SupportHooks.h"
#include "wizard/WizardContext.h"

namespace harbex::session {

// Passes the wizard's identity calls straight on to the support library's hooks, so that the
// wizard needs to know only its own interface.
class IdentityHooksBinding : public wizard::IdentityHooks {
public:
    explicit IdentityHooksBinding(SupportHooks& hooks) : hooks_(hooks) {}

    bool HasIdentityHooks() const override { return hooks_.HasIdentityHooks(); }
    void InitIdentity(const std::string& publisher, const std::string& product, const std::string& version) override {
        hooks_.InitIdentity(publisher, product, version);
    }
    void LoadIdentity(std::string* name, std::string* company) override { hooks_.LoadIdentity(name, company); }
    // Both pointers go on as they come, with no check for null here.
    void SaveIdentity(const std::string* name, const std::string* company) override {
        hooks_.SaveIdentity(name, company);
    }

private:
    // Not owned: the hooks must outlive this object.
    SupportHooks& hooks_;
};

}  // namespace harbex::session
