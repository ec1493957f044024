// An in-memory registry for tests: a tree of keys under each root, names
// compared ignoring case and kept as first spelled, values in the order
// they were first written.
//
// It is a 64-bit Windows: View64 sees HKEY_LOCAL_MACHINE\Software keys of
// their own, apart from the ones this (32-bit) view sees there; every other
// key is one in both views. Dump names the 64-bit ones' root
// "HKEY_LOCAL_MACHINE (64-bit)".
//
// Failures can be scripted: a root made read-only (a user without rights
// on HKEY_LOCAL_MACHINE), or a key that can be neither opened nor created.
#pragma once

#include "platform/Platform.h"

#include "common/AnsiCase.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace harbex::platform::fake {

class FakeRegistry : public Registry {
public:
    FakeRegistry();

    bool KeyExists(RegRoot root, const std::string& key) override;
    bool CreateKey(RegRoot root, const std::string& key) override;
    bool KeyWritable(RegRoot root, const std::string& key) override;
    std::optional<RegValue> ReadValue(RegRoot root, const std::string& key, const std::string& name) override;
    bool WriteValue(RegRoot root, const std::string& key, const std::string& name, const RegValue& value) override;
    bool DeleteValue(RegRoot root, const std::string& key, const std::string& name) override;
    bool DeleteKey(RegRoot root, const std::string& key) override;
    std::vector<std::string> SubKeys(RegRoot root, const std::string& key) override;
    std::vector<std::string> ValueNames(RegRoot root, const std::string& key) override;
    std::unique_ptr<RegKeyReader> OpenKeyReader(RegRoot root, const std::string& key) override;
    Registry& View64() override;

    // Writes under the root fail; reading still works.
    void SetReadOnly(RegRoot root, bool readOnly) { store_->readOnly_[static_cast<int>(root)] = readOnly; }
    // The key and everything below it can be neither opened nor created.
    void DenyAccess(RegRoot root, const std::string& key);
    // Every value, as "ROOT\Key\Path" + TAB + name + "=" + data as text
    // (strings without their zero, numbers in decimal, binary in hex), sorted.
    std::vector<std::string> Dump();

    int writes = 0;  // successful value writes
    // Called before every read, write or deletion of a value and every
    // listing of a key's values.
    std::function<void(RegRoot root, const std::string& key)> onAccess;

private:
    static constexpr int kSoftware64 = 4;  // the slot of HKEY_LOCAL_MACHINE\Software in the 64-bit view
    FakeRegistry(FakeRegistry& store, bool view64);
    // The slot of roots_ that holds key: its root's, or kSoftware64.
    int Slot(RegRoot root, const std::string& key) const;
    bool ReadOnly(int slot) const { return store_->readOnly_[slot == kSoftware64 ? 2 : slot]; }

    struct Key {
        std::string name;
        std::map<std::string, std::unique_ptr<Key>, AnsiLessText> subKeys;
        std::vector<std::pair<std::string, RegValue>> values;
    };

    static std::vector<std::string> Split(const std::string& key);
    static bool BadPath(const std::string& key);
    bool Denied(int slot, const std::string& key) const;
    Key* Open(int slot, const std::string& key);
    Key* OpenOrCreate(int slot, const std::string& key);
    void DumpKey(const Key& key, const std::string& path, std::vector<std::string>& out) const;

    // The keys live in the 32-bit view; the 64-bit view works on its store.
    FakeRegistry* store_ = this;
    bool view64_ = false;
    std::unique_ptr<FakeRegistry> view64Registry_;
    Key roots_[5];
    bool readOnly_[4] = {false, false, false, false};
    std::set<std::pair<int, std::string>> denied_;  // slot, upper-case key paths
};

// "HKEY_LOCAL_MACHINE" and the like.
std::string RootName(RegRoot root);

}  // namespace harbex::platform::fake
