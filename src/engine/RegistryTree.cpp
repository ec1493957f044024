#include "engine/RegistryTree.h"

#include <cstdint>
#include <optional>
#include <vector>

#include "common/AnsiCase.h"
#include "package/Format.h"

namespace harbex::engine {

namespace {

using platform::RegRoot;

// Where the walk writes one key's content. A key that could not be created
// is walked with open = false; a root that is not written at all has no
// registry root and records nothing.
struct KeyTarget {
    std::optional<RegRoot> root;
    std::string key;      // below the root; "" = the root itself
    std::string logPath;  // root name as spelled, then "\" and each subkey
    bool open = false;
};

class RegistryWalk {
public:
    RegistryWalk(const std::string& data, platform::Registry& registry, const folders::FolderSet& folders,
                 SortedTextList& logLines, const std::function<void(std::size_t)>& gauge)
        : data_(data), registry_(registry), folders_(folders), logLines_(logLines), gauge_(gauge) {}

    void Run() {
        // Positions count from 1, as the data's layout describes them.
        position_ = 1;
        while (data_.size() > position_) {
            ++position_;  // the root entry's leading byte
            std::string name;
            while (position_ <= data_.size()) {
                auto byte = ByteAt(position_);
                if (byte < 32 || byte == package::format::kRegEnd) break;
                name.push_back(static_cast<char>(byte));
                ++position_;
            }
            if (position_ > data_.size()) break;  // a root name cut short names nothing
            KeyTarget root;
            if (AnsiSameText(name, "HKEY_CURRENT_USER"))
                root.root = RegRoot::CurrentUser;
            else if (AnsiSameText(name, "HKEY_LOCAL_MACHINE"))
                root.root = RegRoot::LocalMachine;
            root.logPath = name;
            root.open = root.root.has_value();
            WriteRegistryKey(root);
        }
    }

private:
    std::uint8_t ByteAt(std::size_t position) const { return static_cast<std::uint8_t>(data_[position - 1]); }

    // Marks the data as used up, which ends every level of the walk.
    void Truncated() { position_ = data_.size() + 1; }

    // A zero-ended text from the read position; nullopt (and the walk
    // ended) when the data ends before the zero.
    std::optional<std::string> ReadName() {
        if (position_ > data_.size()) return std::nullopt;
        auto zero = data_.find('\0', position_ - 1);
        if (zero == std::string::npos) {
            Truncated();
            return std::nullopt;
        }
        std::string name = data_.substr(position_ - 1, zero - (position_ - 1));
        position_ = zero + 2;
        return name;
    }

    // count raw bytes from the read position; nullopt when fewer remain.
    std::optional<std::string> ReadBytes(std::size_t count) {
        if (position_ > data_.size() + 1 || count > data_.size() + 1 - position_) {
            Truncated();
            return std::nullopt;
        }
        std::string bytes = data_.substr(position_ - 1, count);
        position_ += count;
        return bytes;
    }

    static std::uint32_t LittleEndian(const std::string& bytes) {
        std::uint32_t value = 0;
        for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<std::uint8_t>(bytes[i]);
        return value;
    }

    void Log(const KeyTarget& key, const std::string& valueName) {
        if (key.root) logLines_.Add(key.logPath + "\t" + valueName);
    }

    void Write(const KeyTarget& key, const std::string& valueName, platform::RegType type, std::string bytes) {
        if (!key.open) return;
        platform::RegValue value;
        value.type = type;
        value.data = std::move(bytes);
        // "(Default)" is the data's spelling of the key's unnamed value.
        registry_.WriteValue(*key.root, key.key, AnsiSameText(valueName, "(Default)") ? "" : valueName, value);
    }

    // One key's content up to and including its end byte. Subkeys are
    // walked on an explicit stack rather than by recursion, so that data
    // nested thousands of levels deep cannot exhaust the program's stack.
    void WriteRegistryKey(const KeyTarget& start) {
        struct Level {
            KeyTarget key;
            std::string valueName;  // each key starts without one
        };
        std::vector<Level> levels;
        levels.push_back({start, {}});
        while (!levels.empty()) {
            if (position_ > data_.size()) {
                // The data ended inside this key, or an item was cut short.
                if (gauge_) gauge_(data_.size());
                return;
            }
            if (ByteAt(position_) == package::format::kRegEnd) {
                if (gauge_) gauge_(position_);
                ++position_;
                levels.pop_back();
                continue;
            }
            auto tag = ByteAt(position_);
            ++position_;
            if (tag == package::format::kRegSubkey) {
                auto name = ReadName();
                if (!name) continue;
                const KeyTarget& key = levels.back().key;
                Level subkey;
                subkey.key.root = key.root;
                subkey.key.key = key.key.empty() ? *name : key.key + "\\" + *name;
                subkey.key.logPath = key.logPath + "\\" + *name;
                subkey.key.open = key.open && registry_.CreateKey(*key.root, subkey.key.key);
                levels.push_back(std::move(subkey));
                continue;
            }
            HandleItem(tag, levels.back().key, levels.back().valueName);
        }
    }

    // Every item but a subkey. Returns with the walk ended when the item is cut short.
    void HandleItem(std::uint8_t tag, const KeyTarget& key, std::string& valueName) {
        switch (tag) {
        case package::format::kRegValueName:
            if (auto name = ReadName()) valueName = *name;
            break;
        case package::format::kRegRecordOnly:
            Log(key, valueName);
            break;
        case package::format::kRegText:
            if (auto text = ReadName()) {
                std::string value = text->empty() ? std::string() : folders_.ExpandFolder(*text).first;
                value.push_back('\0');
                Write(key, valueName, platform::RegType::String, std::move(value));
                Log(key, valueName);
            }
            break;
        case package::format::kRegNumber:
            if (auto bytes = ReadBytes(4)) {
                Write(key, valueName, platform::RegType::Dword, std::move(*bytes));
                Log(key, valueName);
            }
            break;
        case package::format::kRegBinary:
            if (auto length = ReadBytes(4)) {
                // A length beyond the data (a negative int32 among them) is data cut short.
                if (auto bytes = ReadBytes(LittleEndian(*length))) {
                    Write(key, valueName, platform::RegType::Binary, std::move(*bytes));
                    Log(key, valueName);
                }
            }
            break;
        case package::format::kRegWholeKey:
            Log(key, "*");
            break;
        default:
            break;  // an unknown tag is the tag byte alone
        }
    }

    const std::string& data_;
    platform::Registry& registry_;
    const folders::FolderSet& folders_;
    SortedTextList& logLines_;
    const std::function<void(std::size_t)>& gauge_;
    std::size_t position_ = 1;
};

}  // namespace

void WriteRegistryTree(const std::string& data, platform::Registry& registry, const folders::FolderSet& folders,
                       SortedTextList& registryLogLines, const std::function<void(std::size_t)>& gauge) {
    RegistryWalk(data, registry, folders, registryLogLines, gauge).Run();
}

}  // namespace harbex::engine
