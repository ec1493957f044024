// Where the user's name and company are kept between sessions: a registry
// key of the package's, or the support library's identity hooks.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/InstallationState.h"
#include "platform/Platform.h"

namespace harbex::engine {

// IdentityFlags bits.
inline constexpr std::uint8_t kAskName = 1;
inline constexpr std::uint8_t kAskCompany = 2;
inline constexpr std::uint8_t kIdentityByHooks = 16;
inline constexpr std::uint8_t kIdentityInRegistry = 32;

// The longest name or company kept: the hooks' buffers hold a terminator.
inline constexpr std::size_t kMaxIdentityLength = platform::kIdentityBufferSize - 1;

// The root and subkey of an identity key path; nullopt for any root but
// HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE (written in any case).
struct IdentityKey {
    platform::RegRoot Root;
    std::string Path;
};
std::optional<IdentityKey> ParseIdentityKeyPath(const std::string& keyPath);

// The support library's identity hooks, as the store calls them: every
// call guarded, an error reported and the session going on.
class IdentityHooks {
public:
    virtual ~IdentityHooks() = default;
    // The library is loaded and exports all three hooks.
    virtual bool HasIdentityHooks() const = 0;
    // Empty texts are passed as null.
    virtual void InitIdentity(const std::string& publisher, const std::string& product, const std::string& version) = 0;
    // Null: the value is not asked for.
    virtual void LoadIdentity(std::string* name, std::string* company) = 0;
    virtual void SaveIdentity(const std::string* name, const std::string* company) = 0;
};

class IdentityStore {
public:
    IdentityStore(InstallationState& state, platform::Registry& registry, IdentityHooks* hooks)
        : state_(state), registry_(registry), hooks_(hooks) {}

    // Reaches the storage the state's flags name: the hooks initialised, or
    // the registry key created. False: it cannot be reached.
    bool Open();
    // The values asked for, into the buffers; a value not stored leaves its
    // buffer as it is.
    void Load(std::string& name, std::string& company);
    // Stores the values asked for; those written to the registry get a log
    // line each, so that the uninstaller removes them again. The registry
    // key is closed: the next Save needs an Open.
    void Save(const std::string& name, const std::string& company);

private:
    InstallationState& state_;
    platform::Registry& registry_;
    IdentityHooks* hooks_;
    std::optional<IdentityKey> key_;  // registry storage, from Open to Save
};

}  // namespace harbex::engine
