// The identity page: the user's name and company, kept in the registry
// under the package's key or by the support library's identity hooks.
#pragma once

#include <optional>
#include <string>

#include "platform/Platform.h"
#include "wizard/SetupMain.h"
#include "wizard/WizardContext.h"

namespace harbex::wizard {

class Wizard;

// IdentityFlags bits.
inline constexpr std::uint8_t kAskName = 1;
inline constexpr std::uint8_t kAskCompany = 2;
inline constexpr std::uint8_t kIdentityByHooks = 16;
inline constexpr std::uint8_t kIdentityInRegistry = 32;

// The root and subkey of an identity key path; nullopt for any root but
// HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE (written in any case).
struct IdentityKey {
    platform::RegRoot Root;
    std::string Path;
};
std::optional<IdentityKey> ParseIdentityKeyPath(const std::string& keyPath);

class IdentityPage {
public:
    IdentityPage(TFormSetup& form, WizardContext& context, Wizard& wizard)
        : form_(form), context_(context), wizard_(wizard) {}

    // From the licence page's accept, or from Install without a licence.
    // A storage that cannot be reached passes the page over for the rest
    // of the session, and the run starts.
    void Enter();

    // What the buffers hold: what was loaded or typed last.
    const std::string& NameBuffer() const { return name_; }
    const std::string& CompanyBuffer() const { return company_; }

private:
    bool OpenStorage();
    void Load();
    void Proceed();
    void Back();
    void Leave();

    TFormSetup& form_;
    WizardContext& context_;
    Wizard& wizard_;
    std::string name_, company_;
    std::optional<IdentityKey> key_;  // registry storage, from entry to Proceed
    TFormSetup::EditRow nameRow_, companyRow_;
};

}  // namespace harbex::wizard
