#include "tools/build/InputFiles.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

#include "common/Errors.h"
#include "tools/common/NativeFileSystem.h"
#include "tools/common/PeVersion.h"

namespace harbex::build {

namespace fs = std::filesystem;

bool MatchesPattern(const std::string& name, const std::string& pattern) {
    // Iterative matcher with one backtrack point for the last '*'.
    std::size_t n = 0, p = 0, starP = std::string::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (starP != std::string::npos) {
            p = starP + 1;
            n = ++starN;
        } else return false;
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

// Success leaves error untouched, so the caller must pass in an empty string to tell the cases
// apart by it.
std::vector<fs::path> ExpandSource(const fs::path& base, const std::string& source, std::string& error) {
    const fs::path relative = fs::u8path(source);
    const fs::path full = relative.is_absolute() ? relative : base / relative;
    const std::string pattern = full.filename().u8string();
    std::error_code ec;
    if (pattern.find_first_of("*?") == std::string::npos) {
        if (!fs::is_regular_file(full, ec)) {
            error = fs::exists(full, ec) ? "\"" + source + "\" is not a file" : "file not found: \"" + source + "\"";
            return {};
        }
        return {full};
    }
    const std::string folder = full.parent_path().u8string();
    if (folder.find_first_of("*?") != std::string::npos) {
        error = "wildcards are allowed in the file name only: \"" + source + "\"";
        return {};
    }
    std::vector<fs::path> matches;
    // A folder that cannot be opened sets ec and ends the loop at once, and is then reported as a
    // pattern without matches.
    for (fs::directory_iterator it(full.parent_path(), ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec) && MatchesPattern(it->path().filename().u8string(), pattern))
            matches.push_back(it->path());
    std::sort(matches.begin(), matches.end());
    if (matches.empty()) error = "\"" + source + "\" matches no file";
    return matches;
}

std::optional<package::FileSpec> ReadInputFile(const fs::path& path, std::string& error) {
    const auto tooLarge = [&] {
        error = "\"" + path.u8string() + "\" is larger than a package can hold (2,147,483,647 bytes)";
        return std::nullopt;
    };
    // The size decides before anything is read; the read stops at the
    // limit too, for a file that grows meanwhile.
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(path, ec);
    // On failure file_size returns the largest value of its type, so ec has to be looked at before
    // the size.
    if (!ec && size > kMaxInputSize) return tooLarge();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read \"" + path.u8string() + "\"";
        return std::nullopt;
    }
    package::FileSpec file;
    file.content.resize(ec ? 0 : static_cast<std::size_t>(size));
    in.read(file.content.data(), static_cast<std::streamsize>(file.content.size()));
    // Cuts off the unread tail when the file has become shorter since its size was taken.
    file.content.resize(static_cast<std::size_t>(in.gcount()));
    std::vector<char> more(65536);
    // A read that came up short has already ended the stream. Otherwise this loop picks up what
    // was added meanwhile, or the whole file when its size was unknown. The last partial block
    // sets the end state but is still appended before the loop tests it.
    while (in) {
        in.read(more.data(), static_cast<std::streamsize>(more.size()));
        const auto got = static_cast<std::size_t>(in.gcount());
        if (got == 0) break;
        if (file.content.size() + got > kMaxInputSize) return tooLarge();
        file.content.append(more.data(), got);
    }
    // Reaching the end also sets the fail state, so only bad() marks a real read error.
    if (in.bad()) {
        error = "cannot read \"" + path.u8string() + "\"";
        return std::nullopt;
    }
    file.dosDateTime = tools::HostFileDos(path);
    if (auto version = tools::ReadPeFileVersion(file.content)) {
        file.versionMs = version->ms;
        file.versionLs = version->ls;
    } else {
        file.versionMs = 0;
        file.versionLs = package::kNoVersion;
    }
    return file;
}

namespace {

// A stored file read while the package is written. What was listed is what
// goes in: a file that has changed its size since is refused, not cut or
// padded to fit the file table.
class InputFileSource : public package::FileSource {
public:
    // The path as text: a path object keeps a list of its parts, and a
    // package may list 65,534 files.
    InputFileSource(const fs::path& path, std::uint64_t size) : path_(path.u8string()), size_(size) {}
    std::uint64_t Size() const override { return size_; }
    void Read(const std::function<void(const char*, std::size_t)>& piece) const override {
        std::ifstream in(fs::u8path(path_), std::ios::binary);
        if (!in) throw EHarbex("cannot read \"" + path_ + "\"", ErrorKind::InOut);
        std::vector<char> buffer(64u << 10);
        std::uint64_t total = 0;
        while (in) {
            in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
            const auto got = static_cast<std::size_t>(in.gcount());
            if (got == 0) break;
            total += got;
            if (total > size_) break;
            piece(buffer.data(), got);
        }
        if (in.bad()) throw EHarbex("cannot read \"" + path_ + "\"", ErrorKind::InOut);
        if (total != size_)
            throw EHarbex("\"" + path_ + "\" changed while the package was built (" + std::to_string(size_) +
                              " bytes when it was listed)",
                          ErrorKind::InOut);
    }

private:
    std::string path_;
    std::uint64_t size_;
};

}  // namespace

std::optional<package::FileSpec> ListInputFile(const fs::path& path, std::string& error) {
    std::error_code ec;
    std::ifstream in(path, std::ios::binary);
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec || !in) {
        error = "cannot read \"" + path.u8string() + "\"";
        return std::nullopt;
    }
    if (size > kMaxInputSize) {
        error = "\"" + path.u8string() + "\" is larger than a package can hold (2,147,483,647 bytes)";
        return std::nullopt;
    }
    package::FileSpec file;
    file.source = std::make_shared<InputFileSource>(path, size);
    file.dosDateTime = tools::HostFileDos(path);
    if (auto version = tools::ReadPeFileVersion(in, size)) {
        file.versionMs = version->ms;
        file.versionLs = version->ls;
    } else {
        file.versionMs = 0;
        file.versionLs = package::kNoVersion;
    }
    return file;
}

}  // namespace harbex::build
