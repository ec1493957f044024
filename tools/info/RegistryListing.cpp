/*
 * Turns packed registry data into a flat list of entries in one forward pass. The helpers share a
 * cursor: the outer loop takes one root after another, and a recursive walk descends into its
 * subkeys, handing down the path spelled so far. When the data ends inside an item, the cursor
 * jumps to the end, so every loop stops by itself and the entries found before that are kept.
 */
#include "tools/info/RegistryListing.h"

#include "package/Format.h"

namespace harbex::info {
namespace {

namespace fmt = package::format;

class Walker {
public:
    explicit Walker(const std::string& data) : d_(data) {}

    RegistryListing Run() {
        // Each root entry: a skipped byte, the root's name, its content.
        while (d_.size() > pos_ + 1) {
            ++pos_;
            // The name has no terminator of its own. The byte that stops it, below 32 or kRegEnd,
            // belongs to the content and is left for WalkKey to read.
            std::string root;
            while (pos_ < d_.size() && Byte(pos_) >= 32 && Byte(pos_) != fmt::kRegEnd) root += d_[pos_++];
            WalkKey(root, 0);
        }
        return std::move(out_);
    }

private:
    std::uint8_t Byte(std::size_t at) const { return static_cast<std::uint8_t>(d_[at]); }

    std::optional<std::string> ZeroEnded() {
        const auto end = d_.find('\0', pos_);
        if (end == std::string::npos) {
            pos_ = d_.size();
            out_.truncated = true;
            return std::nullopt;
        }
        std::string text = d_.substr(pos_, end - pos_);
        pos_ = end + 1;
        return text;
    }

    std::optional<std::string> Bytes(std::size_t count) {
        // pos_ never passes the size, so this difference cannot wrap, whereas pos_ + count could
        // where size_t has 32 bits.
        if (d_.size() - pos_ < count) {
            pos_ = d_.size();
            out_.truncated = true;
            return std::nullopt;
        }
        std::string bytes = d_.substr(pos_, count);
        pos_ += count;
        return bytes;
    }

    static std::uint32_t U32(const std::string& b) {
        // Low byte first: 10 00 00 80 gives 0x80000010. The top byte is widened before its shift
        // because it could reach the sign bit of an int.
        return static_cast<std::uint8_t>(b[0]) | (static_cast<std::uint8_t>(b[1]) << 8) |
               (static_cast<std::uint8_t>(b[2]) << 16) |
               (static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[3])) << 24);
    }

    void Add(RegistryEntry::Type type, const std::string& key, std::optional<std::string> name) {
        RegistryEntry entry;
        entry.type = type;
        entry.key = key;
        entry.name = std::move(name);
        out_.entries.push_back(std::move(entry));
    }

    void WalkKey(const std::string& path, int depth) {
        // Each key starts with an empty value name. It stays in force for the items that follow
        // until another name replaces it, and a subkey's names do not change it.
        std::string valueName;
        while (pos_ < d_.size() && Byte(pos_) != fmt::kRegEnd) {
            const std::uint8_t tag = Byte(pos_++);
            switch (tag) {
                case fmt::kRegSubkey: {
                    auto name = ZeroEnded();
                    // The cursor is at the end here, so there is no end byte to step over and the
                    // calling levels stop as well.
                    if (!name) return;
                    // Deeper than any registry allows: the rest is only skipped.
                    if (depth < 512) WalkKey(path + "\\" + *name, depth + 1);
                    break;
                }
                case fmt::kRegValueName:
                    if (auto name = ZeroEnded()) valueName = *name;
                    break;
                case fmt::kRegRecordOnly: Add(RegistryEntry::Type::Record, path, valueName); break;
                case fmt::kRegText:
                    if (auto text = ZeroEnded()) {
                        Add(RegistryEntry::Type::Text, path, valueName);
                        out_.entries.back().text = *text;
                    }
                    break;
                case fmt::kRegNumber:
                    if (auto bytes = Bytes(4)) {
                        Add(RegistryEntry::Type::Number, path, valueName);
                        out_.entries.back().number = U32(*bytes);
                    }
                    break;
                case fmt::kRegBinary: {
                    auto length = Bytes(4);
                    if (!length) break;
                    const std::uint32_t count = U32(*length);
                    // A length above 0x7FFFFFFF is turned into one byte more than the whole data,
                    // which Bytes must refuse, so it ends the walk as truncated.
                    if (auto bytes = Bytes(count > 0x7FFFFFFFu ? d_.size() + 1 : count)) {
                        Add(RegistryEntry::Type::Binary, path, valueName);
                        out_.entries.back().text = *bytes;
                    }
                    break;
                }
                case fmt::kRegWholeKey: Add(RegistryEntry::Type::WholeKey, path, std::nullopt); break;
                default: break;
            }
        }
        if (pos_ < d_.size()) ++pos_;  // the key's end byte
    }

    const std::string& d_;
    std::size_t pos_ = 0;
    RegistryListing out_;
};

}  // namespace

RegistryListing ListRegistry(const std::string& data) { return Walker(data).Run(); }

}  // namespace harbex::info
