// An in-memory registry for tests: a tree of keys under each root, names
// compared ignoring case and kept as first spelled, values in the order
// they were first written.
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

    // Writes under the root fail; reading still works.
    void SetReadOnly(RegRoot root, bool readOnly) { readOnly_[static_cast<int>(root)] = readOnly; }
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
    struct Key {
        std::string name;
        std::map<std::string, std::unique_ptr<Key>, AnsiLessText> subKeys;
        std::vector<std::pair<std::string, RegValue>> values;
    };

    static std::vector<std::string> Split(const std::string& key);
    static bool BadPath(const std::string& key);
    bool Denied(RegRoot root, const std::string& key) const;
    Key* Open(RegRoot root, const std::string& key);
    Key* OpenOrCreate(RegRoot root, const std::string& key);
    void DumpKey(const Key& key, const std::string& path, std::vector<std::string>& out) const;

    Key roots_[4];
    bool readOnly_[4] = {false, false, false, false};
    std::set<std::pair<int, std::string>> denied_;  // upper-case key paths
};

// "HKEY_LOCAL_MACHINE" and the like.
std::string RootName(RegRoot root);

}  // namespace harbex::platform::fake
