#include "engine/RegistryTree.h"

#include <cstdint>
#include <optional>
#include <vector>

#include "common/AnsiCase.h"
#include "engine/InstallPlaces.h"
#include "package/Format.h"

namespace harbex::engine {

namespace {

using platform::RegRoot;
namespace format = package::format;

// The registry's own limit on the depth of keys.
constexpr std::size_t kDeepestKey = 512;

class RegistryWalk {
public:
    RegistryWalk(const std::string& data, platform::Registry* registry, const folders::FolderSet* folders,
                 SortedTextList& logLines, const std::function<void(std::size_t)>& gauge, bool view64,
                 std::vector<std::string>* rootNames = nullptr)
        : data_(data),
          registry_(registry),
          folders_(folders),
          logLines_(logLines),
          gauge_(gauge),
          view64_(view64),
          rootNames_(rootNames) {}

    void Run() {
        // Positions count from 1, as the data's layout describes them.
        position_ = 1;
        while (data_.size() > position_) {
            ++position_;  // the root entry's leading byte
            std::string name;
            while (position_ <= data_.size()) {
                auto byte = ByteAt(position_);
                if (byte < 32 || byte == format::kRegEnd) break;
                name.push_back(static_cast<char>(byte));
                ++position_;
            }
            if (position_ > data_.size()) {  // a root name cut short names nothing
                if (gauge_) gauge_(data_.size());
                break;
            }
            root_.reset();
            if (rootNames_) rootNames_->push_back(name);  // only listed: nothing written or logged
            else if (AnsiSameText(name, "HKEY_CURRENT_USER")) root_ = RegRoot::CurrentUser;
            else if (AnsiSameText(name, "HKEY_LOCAL_MACHINE")) root_ = RegRoot::LocalMachine;
            key_.clear();
            // The view goes into the log's root name, for the uninstaller.
            logPath_ = root_ && view64_ ? LogRootName(*root_, true) : name;
            WriteRegistryKey();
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

    // The current key: key_ below root_ ("" = the root itself) and its
    // path for the log. A root of another name has no root_ and records
    // nothing; a key that could not be created is walked with open false.
    struct Level {
        std::size_t keyLength = 0, logLength = 0;
        bool open = false;
        bool record = true;
        std::string valueName;  // each key starts without one
    };

    void Log(const Level& level, const std::string& valueName) {
        if (root_ && level.record) logLines_.Add(logPath_ + "\t" + valueName);
    }

    void Write(const Level& level, const std::string& valueName, platform::RegType type, std::string bytes) {
        if (!root_ || !level.open) return;
        platform::RegValue value;
        value.type = type;
        value.data = std::move(bytes);
        // "(Default)" is the data's spelling of the key's unnamed value.
        registry_->WriteValue(*root_, key_, AnsiSameText(valueName, "(Default)") ? "" : valueName, value);
    }

    // One root's content up to and including its end byte. Subkeys are
    // walked on an explicit stack rather than by recursion, and their paths
    // share one text that grows and shrinks, so that data nested hundreds of
    // thousands of levels deep exhausts neither the stack nor the memory.
    void WriteRegistryKey() {
        std::vector<Level> levels;
        levels.push_back({key_.size(), logPath_.size(), root_.has_value(), true, {}});
        while (!levels.empty()) {
            if (position_ > data_.size()) {
                // The data ended inside this key, or an item was cut short.
                if (gauge_) gauge_(data_.size());
                return;
            }
            if (ByteAt(position_) == format::kRegEnd) {
                if (gauge_) gauge_(position_);
                ++position_;
                levels.pop_back();
                if (!levels.empty()) {
                    key_.resize(levels.back().keyLength);
                    logPath_.resize(levels.back().logLength);
                }
                continue;
            }
            auto tag = ByteAt(position_);
            ++position_;
            if (tag == format::kRegSubkey) {
                auto name = ReadName();
                if (!name) continue;
                if (levels.size() > kDeepestKey) {
                    // No registry holds keys this deep: walked, not written or logged.
                    levels.push_back({key_.size(), logPath_.size(), false, false, {}});
                    continue;
                }
                const bool parentOpen = levels.back().open;
                if (!key_.empty()) key_ += "\\";
                key_ += *name;
                logPath_ += "\\" + *name;
                const bool open = parentOpen && registry_->CreateKey(*root_, key_);
                levels.push_back({key_.size(), logPath_.size(), open, true, {}});
                continue;
            }
            HandleItem(tag, levels.back());
        }
    }

    // Every item but a subkey; an item cut short ends the walk.
    void HandleItem(std::uint8_t tag, Level& level) {
        std::string& valueName = level.valueName;
        switch (tag) {
            case format::kRegValueName:
                if (auto name = ReadName()) valueName = *name;
                break;
            case format::kRegRecordOnly: Log(level, valueName); break;
            case format::kRegText:
                if (auto text = ReadName()) {
                    // Expanded only for writing: a walk that lists the roots has no folders.
                    std::string value = text->empty() || !folders_ ? *text : folders_->ExpandFolder(*text).first;
                    value.push_back('\0');
                    Write(level, valueName, platform::RegType::String, std::move(value));
                    Log(level, valueName);
                }
                break;
            case format::kRegNumber:
                if (auto bytes = ReadBytes(4)) {
                    Write(level, valueName, platform::RegType::Dword, std::move(*bytes));
                    Log(level, valueName);
                }
                break;
            case format::kRegBinary:
                if (auto length = ReadBytes(4)) {
                    // A length beyond the data (a negative int32 among them) is data cut short.
                    if (auto bytes = ReadBytes(LittleEndian(*length))) {
                        Write(level, valueName, platform::RegType::Binary, std::move(*bytes));
                        Log(level, valueName);
                    }
                }
                break;
            case format::kRegWholeKey: Log(level, "*"); break;
            default: break;  // an unknown tag is the tag byte alone
        }
    }

    const std::string& data_;
    platform::Registry* registry_;
    const folders::FolderSet* folders_;
    SortedTextList& logLines_;
    const std::function<void(std::size_t)>& gauge_;
    bool view64_;
    std::vector<std::string>* rootNames_;
    std::size_t position_ = 1;
    std::optional<RegRoot> root_;
    std::string key_;
    std::string logPath_;
};

}  // namespace

void WriteRegistryTree(const std::string& data, platform::Registry& registry, const folders::FolderSet& folders,
                       SortedTextList& registryLogLines, const std::function<void(std::size_t)>& gauge, bool view64) {
    RegistryWalk(data, &registry, &folders, registryLogLines, gauge, view64).Run();
}

std::vector<std::string> RegistryRootNames(const std::string& data) {
    std::vector<std::string> names;
    SortedTextList unused;
    const std::function<void(std::size_t)> noGauge;
    RegistryWalk(data, nullptr, nullptr, unused, noGauge, false, &names).Run();
    return names;
}

}  // namespace harbex::engine
