/*
 * Loads and saves the user's name and company through hooks or a registry key, as the state's
 * flags choose. Open must succeed first: it initialises the hooks or fills key_, which Load and
 * Save then use. Save drops the key again.
 */
#include "engine/IdentityStore.h"

#include "common/AnsiCase.h"

namespace harbex::engine {

std::optional<IdentityKey> ParseIdentityKeyPath(const std::string& keyPath) {
    const std::string upper = AnsiUpperCase(keyPath);
    // The root, a backslash, then the subkey.
    if (upper.compare(0, 17, "HKEY_CURRENT_USER") == 0)
        return IdentityKey{platform::RegRoot::CurrentUser, keyPath.size() > 18 ? keyPath.substr(18) : ""};
    if (upper.compare(0, 18, "HKEY_LOCAL_MACHINE") == 0)
        return IdentityKey{platform::RegRoot::LocalMachine, keyPath.size() > 19 ? keyPath.substr(19) : ""};
    return std::nullopt;
}

bool IdentityStore::Open() {
    const std::uint8_t flags = state_.IdentityFlags;
    key_.reset();
    // The hooks bit is tested first and wins when both storage bits are set.
    if (flags & kIdentityByHooks) {
        if (!hooks_ || !hooks_->HasIdentityHooks()) return false;
        const auto& product = state_.Product;
        hooks_->InitIdentity(product.PublisherName, product.ProductName, product.ProductVersion);
        return true;
    }
    if (flags & kIdentityInRegistry) {
        key_ = ParseIdentityKeyPath(state_.IdentityKeyPath);
        if (!key_ || !registry_.CreateKey(key_->Root, key_->Path)) {
            key_.reset();
            return false;
        }
    }
    // With neither storage bit set this also succeeds; key_ stays empty, so Load and Save do
    // nothing.
    return true;
}

void IdentityStore::Load(std::string& nameBuffer, std::string& companyBuffer) {
    const std::uint8_t flags = state_.IdentityFlags;
    // A null pointer marks a value not asked for, to the hooks and the registry code alike: flags
    // 33 (1 + 32) read only the name.
    std::string* name = (flags & kAskName) ? &nameBuffer : nullptr;
    std::string* company = (flags & kAskCompany) ? &companyBuffer : nullptr;
    if (flags & kIdentityByHooks) {
        // hooks_ is not tested here; a successful Open has established it.
        hooks_->LoadIdentity(name, company);
        return;
    }
    if (!key_) return;
    auto read = [&](std::string* buffer, const char* value) {
        if (!buffer) return;
        if (auto text = registry_.ReadString(key_->Root, key_->Path, value, platform::kIdentityBufferSize))
            *buffer = *text;
    };
    read(name, "Name");
    read(company, "Company");
}

void IdentityStore::Save(const std::string& nameBuffer, const std::string& companyBuffer) {
    const std::uint8_t flags = state_.IdentityFlags;
    const std::string* name = (flags & kAskName) ? &nameBuffer : nullptr;
    const std::string* company = (flags & kAskCompany) ? &companyBuffer : nullptr;
    if (flags & kIdentityByHooks) {
        hooks_->SaveIdentity(name, company);
        return;
    }
    if (!key_) return;
    auto write = [&](const std::string* buffer, const char* value) {
        if (!buffer) return;
        registry_.WriteString(key_->Root, key_->Path, value, *buffer);
        // So that the uninstaller removes the value again.
        state_.RegistryLogLines.Add(state_.IdentityKeyPath + "\t" + value);
    };
    write(name, "Name");
    write(company, "Company");
    key_.reset();
}

}  // namespace harbex::engine
