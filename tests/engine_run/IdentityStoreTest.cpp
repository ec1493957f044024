// The identity store: which values are kept where, what Load leaves alone,
// the log lines of the registry's values, and the hooks' storage.
#include <gtest/gtest.h>

#include "engine/IdentityStore.h"
#include "platform/fake/FakePlatform.h"

namespace harbex::engine {
namespace {

using platform::RegRoot;

constexpr const char* kKey = "Software\\Tidy\\User";
// The state and the log lines spell the root in front of the key, while the registry calls take
// the root and kKey apart.
const std::string kKeyPath = std::string("HKEY_CURRENT_USER\\") + kKey;

class IdentityStoreTest : public ::testing::Test {
protected:
    IdentityStoreTest() { state.IdentityKeyPath = kKeyPath; }
    // Puts the flags into the shared state before building the store from it. A test that wants
    // another key likewise sets IdentityKeyPath before calling this.
    IdentityStore Store(std::uint8_t flags, IdentityHooks* hooks = nullptr) {
        state.IdentityFlags = flags;
        return IdentityStore(state, registry, hooks);
    }
    std::optional<std::string> Stored(const char* value) {
        return registry.ReadString(RegRoot::CurrentUser, kKey, value, 300);
    }

    // Must stay ahead of registry and state, whose initialisers call into it: members are
    // initialised in the order of their declaration.
    platform::fake::FakePlatform fake;
    platform::fake::FakeRegistry& registry = fake.Reg();
    InstallationState state{fake.Files(), fake.Restart()};
};

struct AskedCase {
    const char* name;
    std::uint8_t flags;
    std::vector<std::string> logged;
};

class AskedTest : public IdentityStoreTest, public ::testing::WithParamInterface<AskedCase> {};

// Both values are in the registry and both are handed to Save, so a value left alone can only be
// due to its missing flag. With kAskName alone, Name goes from Ada to Grace while Company stays
// Ulverin.
TEST_P(AskedTest, OnlyTheValuesAskedForAreLoadedStoredAndLogged) {
    const AskedCase& c = GetParam();
    registry.WriteString(RegRoot::CurrentUser, kKey, "Name", "Ada");
    registry.WriteString(RegRoot::CurrentUser, kKey, "Company", "Ulverin");
    IdentityStore store = Store(c.flags | kIdentityInRegistry);
    ASSERT_TRUE(store.Open());
    std::string name = "kept", company = "kept";
    store.Load(name, company);
    EXPECT_EQ(name, (c.flags & kAskName) ? "Ada" : "kept");
    EXPECT_EQ(company, (c.flags & kAskCompany) ? "Ulverin" : "kept");

    store.Save("Grace", "Navy");
    EXPECT_EQ(Stored("Name"), (c.flags & kAskName) ? "Grace" : "Ada");
    EXPECT_EQ(Stored("Company"), (c.flags & kAskCompany) ? "Navy" : "Ulverin");
    std::vector<std::string> logged(state.RegistryLogLines.begin(), state.RegistryLogLines.end());
    EXPECT_EQ(logged, c.logged);
}

// A log line is the full key path, a tab and the value's name. With both flags Company is expected
// before Name, and the comparison is sensitive to that order.
INSTANTIATE_TEST_SUITE_P(
    Cases, AskedTest,
    ::testing::Values(AskedCase{"Both", kAskName | kAskCompany, {kKeyPath + "\tCompany", kKeyPath + "\tName"}},
                      AskedCase{"NameOnly", kAskName, {kKeyPath + "\tName"}},
                      AskedCase{"CompanyOnly", kAskCompany, {kKeyPath + "\tCompany"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Nothing is written before Open here, so the key found afterwards was made by Open itself, and
// Load then finds no value to put in place of the typed text.
TEST_F(IdentityStoreTest, AValueNotStoredLeavesItsBufferAndTheKeyIsCreatedOnOpen) {
    IdentityStore store = Store(kAskName | kIdentityInRegistry);
    ASSERT_TRUE(store.Open());
    EXPECT_TRUE(registry.KeyExists(RegRoot::CurrentUser, kKey));
    std::string name = "typed before", company;
    store.Load(name, company);
    EXPECT_EQ(name, "typed before");
}

// Two ways for Open to fail: the key under the current user is denied, or the path begins with a
// root the store does not take.
TEST_F(IdentityStoreTest, AKeyThatCannotBeCreatedOrHasAnotherRootCannotBeReached) {
    registry.DenyAccess(RegRoot::CurrentUser, kKey);
    EXPECT_FALSE(Store(kAskName | kIdentityInRegistry).Open());
    state.IdentityKeyPath = std::string("HKEY_CLASSES_ROOT\\") + kKey;
    IdentityStore other = Store(kAskName | kIdentityInRegistry);
    EXPECT_FALSE(other.Open());
    other.Save("Grace", "");  // nothing open: nothing written
    // The counter belongs to the registry both stores share, so it covers the failed opens as well
    // as the Save after them.
    EXPECT_EQ(registry.writes, 0);
    EXPECT_TRUE(state.RegistryLogLines.Empty());
}

TEST_F(IdentityStoreTest, SaveClosesTheKeyUntilTheNextOpen) {
    IdentityStore store = Store(kAskName | kIdentityInRegistry);
    ASSERT_TRUE(store.Open());
    store.Save("Ada", "");
    // The first Save closed the key, so this one writes nothing and reports nothing; Ada stays.
    store.Save("Grace", "");
    EXPECT_EQ(Stored("Name"), "Ada");
}

// Notes each call as one string, so that a single comparison checks the order of the calls and
// their arguments together.
class RecordingHooks : public IdentityHooks {
public:
    bool HasIdentityHooks() const override { return present; }
    void InitIdentity(const std::string& publisher, const std::string& product, const std::string& version) override {
        calls.push_back("init " + publisher + "/" + product + "/" + version);
    }
    void LoadIdentity(std::string* name, std::string* company) override {
        // A null pointer means that the value is not asked for; it is recorded as "-" and must not
        // be written through.
        calls.push_back(std::string("load ") + (name ? "name" : "-") + " " + (company ? "company" : "-"));
        if (name) *name = "From hook";
    }
    void SaveIdentity(const std::string* name, const std::string* company) override {
        calls.push_back("save " + (name ? *name : "-") + " " + (company ? *company : "-"));
    }
    bool present = true;
    std::vector<std::string> calls;
};

// With both storage flags set the hooks win: the registry key is not even created and no log line
// is added. Company is not asked for, so its pointer is null in load and save although the caller
// passes "Ulverin".
TEST_F(IdentityStoreTest, TheHooksStandInForTheRegistryAndAreGivenOnlyWhatIsAsked) {
    state.Product.PublisherName = "Ulverin";
    state.Product.ProductName = "Tidy";
    state.Product.ProductVersion = "2.0";
    RecordingHooks hooks;
    IdentityStore store = Store(kAskName | kIdentityByHooks | kIdentityInRegistry, &hooks);
    ASSERT_TRUE(store.Open());
    std::string name, company;
    store.Load(name, company);
    EXPECT_EQ(name, "From hook");
    store.Save("Ada", "Ulverin");
    EXPECT_EQ(hooks.calls, (std::vector<std::string>{"init Ulverin/Tidy/2.0", "load name -", "save Ada -"}));
    EXPECT_FALSE(registry.KeyExists(RegRoot::CurrentUser, kKey));
    EXPECT_TRUE(state.RegistryLogLines.Empty());

    // The hooks flag alone offers no other storage: Open fails when the object reports no hooks,
    // and also when there is no object at all.
    hooks.present = false;
    EXPECT_FALSE(Store(kAskName | kIdentityByHooks, &hooks).Open());
    EXPECT_FALSE(Store(kAskName | kIdentityByHooks, nullptr).Open());
}

}  // namespace
}  // namespace harbex::engine
