#include "platform/fake/FakeRegistry.h"

#include <algorithm>
#include <cstdio>

namespace harbex::platform::fake {

namespace {

// Reads by name through the registry each time, as the system's reader
// sees each value as it is at the time of the read.
class ReaderByName final : public RegKeyReader {
public:
    ReaderByName(Registry& registry, RegRoot root, std::string key)
        : registry_(registry), root_(root), key_(std::move(key)) {}
    std::optional<RegValue> ReadValue(const std::string& name) override {
        return registry_.ReadValue(root_, key_, name);
    }
    std::optional<std::vector<std::pair<std::string, RegValue>>> ReadAll(std::size_t limit) override {
        const auto names = registry_.ValueNames(root_, key_);
        if (names.size() > limit) return std::nullopt;
        std::vector<std::pair<std::string, RegValue>> values;
        for (const auto& name : names) {
            auto value = registry_.ReadValue(root_, key_, name);
            if (!value) return std::nullopt;  // gone meanwhile
            values.emplace_back(name, std::move(*value));
        }
        return values;
    }

private:
    Registry& registry_;
    RegRoot root_;
    std::string key_;
};

}  // namespace

std::string RootName(RegRoot root) {
    switch (root) {
        case RegRoot::ClassesRoot: return "HKEY_CLASSES_ROOT";
        case RegRoot::CurrentUser: return "HKEY_CURRENT_USER";
        case RegRoot::LocalMachine: return "HKEY_LOCAL_MACHINE";
        case RegRoot::Users: return "HKEY_USERS";
    }
    return "?";
}

FakeRegistry::FakeRegistry() {
    // The enum value serves as the index here and in readOnly_, so the roots must be numbered 0 to
    // 3 to match the arrays.
    for (int i = 0; i < 4; ++i) roots_[i].name = RootName(static_cast<RegRoot>(i));
}

// Empty parts are dropped, so leading, doubled and trailing backslashes do not matter. An empty
// key gives no parts, which Open takes as the root itself.
std::vector<std::string> FakeRegistry::Split(const std::string& key) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= key.size()) {
        std::size_t end = key.find('\\', start);
        if (end == std::string::npos) end = key.size();
        if (end > start) parts.push_back(key.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// Tests each leading part of the path in turn, which is how a denial reaches everything below it:
// denying "Software\Foo" also stops "software\foo\Bar" at its second part.
bool FakeRegistry::Denied(RegRoot root, const std::string& key) const {
    std::string path;
    for (const auto& part : Split(key)) {
        path += (path.empty() ? "" : "\\") + AnsiUpperCase(part);
        if (denied_.count({static_cast<int>(root), path})) return true;
    }
    return false;
}

void FakeRegistry::DenyAccess(RegRoot root, const std::string& key) {
    std::string path;
    // Must build the path exactly as Denied does, or the set lookup there would miss it.
    for (const auto& part : Split(key)) path += (path.empty() ? "" : "\\") + AnsiUpperCase(part);
    denied_.insert({static_cast<int>(root), path});
}

// Windows of the NT family refuses a subkey that starts with a backslash
// (ERROR_BAD_PATHNAME), on opening as on creating; backslashes at the end,
// and doubled ones between parts, are passed over.
bool FakeRegistry::BadPath(const std::string& key) { return !key.empty() && key.front() == '\\'; }

FakeRegistry::Key* FakeRegistry::Open(RegRoot root, const std::string& key) {
    if (BadPath(key) || Denied(root, key)) return nullptr;
    Key* node = &roots_[static_cast<int>(root)];
    for (const auto& part : Split(key)) {
        auto it = node->subKeys.find(part);
        if (it == node->subKeys.end()) return nullptr;
        node = it->second.get();
    }
    return node;
}

FakeRegistry::Key* FakeRegistry::OpenOrCreate(RegRoot root, const std::string& key) {
    if (BadPath(key) || Denied(root, key)) return nullptr;
    Key* existing = Open(root, key);
    if (existing) return existing;
    if (readOnly_[static_cast<int>(root)]) return nullptr;
    Key* node = &roots_[static_cast<int>(root)];
    for (const auto& part : Split(key)) {
        auto& slot = node->subKeys[part];
        if (!slot) {
            slot = std::make_unique<Key>();
            slot->name = part;
        }
        node = slot.get();
    }
    return node;
}

bool FakeRegistry::KeyExists(RegRoot root, const std::string& key) { return Open(root, key) != nullptr; }

bool FakeRegistry::CreateKey(RegRoot root, const std::string& key) { return OpenOrCreate(root, key) != nullptr; }

bool FakeRegistry::KeyWritable(RegRoot root, const std::string& key) {
    return !readOnly_[static_cast<int>(root)] && Open(root, key) != nullptr;
}

std::optional<RegValue> FakeRegistry::ReadValue(RegRoot root, const std::string& key, const std::string& name) {
    // The hook runs before the key is looked up, so a hook that changes the tree cannot leave a
    // stale node pointer behind.
    if (onAccess) onAccess(root, key);
    Key* node = Open(root, key);
    if (!node) return std::nullopt;
    for (const auto& [n, v] : node->values)
        if (AnsiSameText(n, name)) return v;
    return std::nullopt;
}

bool FakeRegistry::WriteValue(RegRoot root, const std::string& key, const std::string& name, const RegValue& value) {
    if (onAccess) onAccess(root, key);
    // Needed besides the check in OpenOrCreate, which still hands out existing keys under a
    // read-only root.
    if (readOnly_[static_cast<int>(root)]) return false;
    Key* node = OpenOrCreate(root, key);
    if (!node) return false;
    ++writes;
    // Overwriting leaves the value in its place and under the name as first spelled; only a new
    // name goes to the end.
    for (auto& [n, v] : node->values) {
        if (AnsiSameText(n, name)) {
            v = value;
            return true;
        }
    }
    node->values.emplace_back(name, value);
    return true;
}

bool FakeRegistry::DeleteValue(RegRoot root, const std::string& key, const std::string& name) {
    if (onAccess) onAccess(root, key);
    if (readOnly_[static_cast<int>(root)]) return false;
    Key* node = Open(root, key);
    if (!node) return false;
    auto it = std::find_if(node->values.begin(), node->values.end(),
                           [&](const auto& entry) { return AnsiSameText(entry.first, name); });
    if (it == node->values.end()) return false;
    node->values.erase(it);
    return true;
}

bool FakeRegistry::DeleteKey(RegRoot root, const std::string& key) {
    if (readOnly_[static_cast<int>(root)] || BadPath(key)) return false;
    auto parts = Split(key);
    if (parts.empty()) return false;  // a root is never deleted
    const std::string last = parts.back();
    parts.pop_back();
    std::string parentPath;
    for (const auto& part : parts) parentPath += (parentPath.empty() ? "" : "\\") + part;
    Key* parent = Open(root, parentPath);
    if (!parent || Denied(root, key)) return false;
    return parent->subKeys.erase(last) != 0;
}

std::vector<std::string> FakeRegistry::SubKeys(RegRoot root, const std::string& key) {
    std::vector<std::string> names;
    // Names come out in the map's case-blind order, not in order of creation. A missing or denied
    // key gives an empty list, the same as a key without subkeys.
    if (Key* node = Open(root, key))
        for (const auto& [upper, child] : node->subKeys) names.push_back(child->name);
    return names;
}

std::vector<std::string> FakeRegistry::ValueNames(RegRoot root, const std::string& key) {
    if (onAccess) onAccess(root, key);
    std::vector<std::string> names;
    if (Key* node = Open(root, key))
        for (const auto& [n, v] : node->values) names.push_back(n);
    return names;
}

void FakeRegistry::DumpKey(const Key& key, const std::string& path, std::vector<std::string>& out) const {
    for (const auto& [name, value] : key.values) {
        std::string data;
        if (value.type == RegType::String || value.type == RegType::ExpandString) {
            data = value.data.substr(0, value.data.find('\0'));
        } else if (value.type == RegType::Dword && value.data.size() == 4) {
            std::uint32_t n = 0;
            // The bytes are stored lowest first, so the loop starts from the last: 01 02 00 00
            // gives 513. A Dword of any other size is printed as hex below.
            for (int i = 3; i >= 0; --i) n = (n << 8) | static_cast<unsigned char>(value.data[i]);
            data = std::to_string(n);
        } else {
            for (unsigned char c : value.data) {
                char hex[4];
                std::snprintf(hex, sizeof hex, "%02X", c);
                data += hex;
            }
        }
        out.push_back(path + "\t" + name + "=" + data);
    }
    for (const auto& [upper, child] : key.subKeys) DumpKey(*child, path + "\\" + child->name, out);
}

std::vector<std::string> FakeRegistry::Dump() {
    std::vector<std::string> out;
    for (const auto& root : roots_) DumpKey(root, root.name, out);
    // The walk yields values in the order they were written, so sorting lets tests compare dumps
    // without depending on it.
    std::sort(out.begin(), out.end(), AnsiLessText());
    return out;
}

std::unique_ptr<RegKeyReader> FakeRegistry::OpenKeyReader(RegRoot root, const std::string& key) {
    return std::make_unique<ReaderByName>(*this, root, key);
}

}  // namespace harbex::platform::fake
