// The journal's form on disk: one line per entry, fields between tabs,
// each byte that would end a field or a line written as %XX. "W" lines add
// how a file was left, "C" lines take back entries whose change did not
// happen.
#include <charconv>

#include "common/Errors.h"
#include "common/Paths.h"
#include "engine/RunJournal.h"

namespace harbex::engine {

using platform::RegRoot;

namespace {

std::string Escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        if (c < 0x20 || c == '%' || c == 0x7F) {
            static const char kDigits[] = "0123456789ABCDEF";
            out += '%';
            out += kDigits[c >> 4];
            out += kDigits[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::optional<std::string> Unescape(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        unsigned value = 0;
        if (i + 2 >= text.size()) return std::nullopt;
        auto [end, error] = std::from_chars(text.data() + i + 1, text.data() + i + 3, value, 16);
        if (error != std::errc() || end != text.data() + i + 3) return std::nullopt;
        out += static_cast<char>(value);
        i += 2;
    }
    return out;
}

std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> out;
    std::size_t at = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', at);
        out.push_back(line.substr(at, tab == std::string::npos ? std::string::npos : tab - at));
        if (tab == std::string::npos) return out;
        at = tab + 1;
    }
}

template <typename Number>
bool ParseNumber(const std::string& text, Number& value) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

std::string Chained(platform::System& system, const std::string& chain, const std::string& line) {
    auto digest = system.NewSha256();
    if (!digest) return std::string();
    digest->Add(chain.data(), chain.size());
    digest->Add(line.data(), line.size());
    return digest->Finish();
}

std::string ValueText(const platform::RegValue& value) {
    return std::to_string(static_cast<std::uint32_t>(value.type)) + "\t" + Escape(value.data);
}

std::optional<platform::RegValue> ValueOf(const std::string& type, const std::string& data) {
    std::uint32_t number = 0;
    auto bytes = Unescape(data);
    if (!ParseNumber(type, number) || number > 4 || !bytes) return std::nullopt;
    return platform::RegValue{static_cast<platform::RegType>(number), *bytes};
}

}  // namespace

std::string JournalPathFor(const std::string& logPath) { return ChangeExtension(logPath, ".journal"); }

// A registry entry of the 64-bit view has its root's number plus this.
constexpr int kView64Root = 16;

std::string RunJournal::Encode(const Entry& entry) const {
    const int root = static_cast<int>(entry.root) + (entry.view64 ? kView64Root : 0);
    std::string line = "E\t" + std::to_string(static_cast<int>(entry.kind)) + "\t" + std::to_string(root) + "\t" +
                       (entry.flag ? "1" : "0") + "\t" + Escape(entry.path) + "\t" + Escape(entry.saved) + "\t" +
                       Escape(entry.name) + "\t" + (entry.old ? ValueText(*entry.old) : std::string("-\t-"));
    if (entry.kind != Kind::KeyDeleted) return line;
    line += "\t" + std::to_string(entry.keys.size());
    for (const std::string& key : entry.keys) line += "\t" + Escape(key);
    for (const SavedValue& value : entry.values)
        line += "\t" + Escape(value.key) + "\t" + Escape(value.name) + "\t" + ValueText(value.value);
    return line;
}

bool RunJournal::Decode(const std::string& line) {
    const std::vector<std::string> f = Fields(line);
    if (f[0] == "C" && f.size() == 2) {
        std::size_t mark = 0;
        if (!ParseNumber(f[1], mark) || mark > entries_.size()) return false;
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(mark), entries_.end());
        return true;
    }
    if (f[0] == "W" && f.size() == 4) {
        std::size_t index = 0;
        platform::FileInfo info;
        if (!ParseNumber(f[1], index) || index >= entries_.size() || !ParseNumber(f[2], info.size) ||
            !ParseNumber(f[3], info.lastWriteDos))
            return false;
        entries_[index].written = info;
        return true;
    }
    if (f[0] != "E" || f.size() < 9) return false;
    int kind = 0, root = 0;
    if (!ParseNumber(f[1], kind) || kind < 0 || kind > static_cast<int>(Kind::MovedAtRestart) ||
        !ParseNumber(f[2], root))
        return false;
    const bool view64 = root >= kView64Root;
    if (view64) root -= kView64Root;
    if (root < 0 || root > static_cast<int>(RegRoot::Users)) return false;
    auto path = Unescape(f[4]), saved = Unescape(f[5]), name = Unescape(f[6]);
    if (!path || !saved || !name) return false;
    Entry entry{static_cast<Kind>(kind), *path};
    entry.root = static_cast<RegRoot>(root);
    entry.view64 = view64;
    entry.flag = f[3] == "1";
    entry.saved = *saved;
    entry.name = *name;
    if (f[7] != "-") {
        entry.old = ValueOf(f[7], f[8]);
        if (!entry.old) return false;
    }
    if (entry.kind == Kind::KeyDeleted) {
        std::size_t keys = 0;
        if (f.size() < 10 || !ParseNumber(f[9], keys) || keys > f.size() - 10 || (f.size() - 10 - keys) % 4 != 0)
            return false;
        for (std::size_t i = 0; i < keys; ++i) {
            auto key = Unescape(f[10 + i]);
            if (!key) return false;
            entry.keys.push_back(*key);
        }
        for (std::size_t i = 10 + keys; i < f.size(); i += 4) {
            auto key = Unescape(f[i]), valueName = Unescape(f[i + 1]);
            auto value = ValueOf(f[i + 2], f[i + 3]);
            if (!key || !valueName || !value) return false;
            entry.values.push_back({*key, *valueName, *value});
        }
    } else if (f.size() != 9) {
        return false;
    }
    entries_.push_back(std::move(entry));
    return true;
}

void RunJournal::KeepOnDisk(std::string product, RegRoot root, std::function<std::string()> pathOf) {
    product_ = std::move(product);
    recordRoot_ = root;
    pathOf_ = std::move(pathOf);
    for (const Entry& entry : entries_) pending_.push_back(Encode(entry));
    WritePending(true);
}

void RunJournal::Append(std::string line, bool announces) {
    pending_.push_back(std::move(line));
    WritePending(announces);
}

void RunJournal::WritePending(bool flush) {
    if (pending_.empty()) return;
    if (!file_) {
        if (!pathOf_) return;
        const std::string path = pathOf_();
        if (path.empty() || !inner_.Files().DirectoryExists(StripTrailingBackslash(FolderPart(path)))) return;
        try {
            file_ = inner_.Files().CreateFile(path);
        } catch (const std::exception& e) {
            failure_ = e.what();
            return;  // tried again with the next entry
        }
        path_ = path;
        lines_ = 0;
        chain_.clear();
    }
    std::string chain = chain_;
    std::size_t written = 0;
    try {
        for (const std::string& line : pending_) {
            file_->Write((line + "\n").data(), line.size() + 1);
            chain = Chained(inner_.Sys(), chain, line);
            ++written;
        }
    } catch (const std::exception& e) {
        // A full disk: the lines wait; the record stays with what is whole.
        failure_ = e.what();
    }
    if (written == 0) return;
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(written));
    lines_ += written;
    chain_ = chain;
    // On the disk before the change they announce is made, which follows
    // when this returns: a power loss then finds every change in the file.
    // A disk that refuses the flush still holds the lines in its cache.
    if (flush) {
        try {
            file_->Flush();
        } catch (const std::exception&) {}
    }
    // The file's lines are written before the record that vouches for them.
    if (!chain_.empty())
        inner_.Reg().WriteString(recordRoot_, kJournalDigestsKey, product_,
                                 std::to_string(lines_) + "\t" + chain_ + "\t" + path_);
}

void RunJournal::DropFromDisk() {
    pending_.clear();
    if (product_.empty()) return;
    auto& reg = inner_.Reg();
    reg.DeleteValue(recordRoot_, kJournalDigestsKey, product_);
    if (reg.KeyExists(recordRoot_, kJournalDigestsKey) && reg.ValueNames(recordRoot_, kJournalDigestsKey).empty() &&
        reg.SubKeys(recordRoot_, kJournalDigestsKey).empty())
        reg.DeleteKey(recordRoot_, kJournalDigestsKey);
    if (file_) {
        try {
            file_->Close();
        } catch (const std::exception&) {}
        file_.reset();
    }
    if (!path_.empty()) inner_.Files().DeleteFile(path_);
    path_.clear();
    product_.clear();
    pathOf_ = nullptr;
}

void RunJournal::RequireOnDisk() {
    if (product_.empty() || pending_.empty()) return;
    WritePending(true);  // room may have come since
    if (pending_.empty()) return;
    // Before its folder is made the journal has no place yet: its first
    // lines wait in memory for it.
    const std::string path = file_ ? path_ : pathOf_ ? pathOf_() : std::string();
    if (path.empty() || !inner_.Files().DirectoryExists(StripTrailingBackslash(FolderPart(path)))) return;
    throw EHarbex("The journal of the installation \"" + path + "\" cannot be written. " + failure_, ErrorKind::InOut);
}

bool RunJournal::HoldsJournal(const Entry& entry) const {
    if (product_.empty()) return false;
    const auto within = [](const std::string& inner, const std::string& outer, char separator) {
        return inner.size() > outer.size() && inner[outer.size()] == separator &&
               AnsiSameText(inner.substr(0, outer.size()), outer);
    };
    if (entry.kind == Kind::FolderCreated) return !path_.empty() && within(path_, entry.path, '\\');
    return entry.kind == Kind::KeyCreated && entry.root == recordRoot_ && within(kJournalDigestsKey, entry.path, '\\');
}

std::optional<std::vector<std::string>> RunJournal::RecoverInterrupted(const std::string& product, RegRoot root) {
    auto record = inner_.Reg().ReadValue(root, kJournalDigestsKey, product);
    if (!record) return std::nullopt;
    recordRoot_ = root;
    std::string text = record->data.substr(0, record->data.find('\0'));
    const std::vector<std::string> f = Fields(text);
    std::size_t lines = 0;
    product_ = product;
    path_ = f.size() == 3 ? f[2] : std::string();
    const std::vector<std::string> refused{
        (path_.empty() ? std::string("The journal of an interrupted run") : path_) +
        " (the journal of an interrupted run is not the one it wrote; not acted on)"};
    if (f.size() != 3 || !ParseNumber(f[0], lines) || f[1].empty()) {
        path_.clear();
        DropFromDisk();
        return refused;
    }
    // Read whole and checked before any of it is acted on.
    std::string content;
    try {
        auto in = inner_.Files().OpenRead(path_);
        content.resize(static_cast<std::size_t>(in->Size()));
        std::size_t got = 0;
        while (got < content.size()) {
            const std::size_t read = in->Read(content.data() + got, content.size() - got);
            if (read == 0) break;
            got += read;
        }
        content.resize(got);
    } catch (const std::exception&) {
        content.clear();
    }
    entries_.clear();
    std::string chain;
    std::size_t at = 0, taken = 0;
    bool whole = true;
    while (taken < lines) {
        const std::size_t end = content.find('\n', at);
        if (end == std::string::npos) {
            whole = false;
            break;
        }
        const std::string line = content.substr(at, end - at);
        chain = Chained(inner_.Sys(), chain, line);
        if (!Decode(line)) whole = false;
        at = end + 1;
        ++taken;
    }
    if (!whole || chain.empty() || !AnsiSameText(chain, f[1])) {
        entries_.clear();
        // The file stays for whoever looks into it; the record goes.
        path_.clear();
        DropFromDisk();
        return refused;
    }
    return RollBack();
}

}  // namespace harbex::engine
