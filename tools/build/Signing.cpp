#include "tools/build/Signing.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <random>
#include <utility>

#include "tools/common/RunCommand.h"

namespace harbex::build {

namespace fs = std::filesystem;

namespace {

using Range = std::pair<std::uint64_t, std::uint64_t>;  // first byte, end

std::uint32_t U32(const char* p) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(p[0])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(p[1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(p[2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(p[3])) << 24;
}

// What Authenticode rewrites in a program's headers when it appends its
// certificate table: the image checksum and the table's directory entry.
// Nothing for a file that is no PE image.
std::vector<Range> SignatureFields(std::ifstream& in) {
    std::array<char, 4096> head{};
    in.read(head.data(), head.size());
    const std::size_t got = static_cast<std::size_t>(in.gcount());
    in.clear();
    in.seekg(0);
    if (got < 0x40 || head[0] != 'M' || head[1] != 'Z') return {};
    const std::uint32_t pe = U32(head.data() + 0x3C);
    const std::uint64_t optional = std::uint64_t(pe) + 24;
    if (optional + 2 > got || std::string(head.data() + pe, 4) != std::string("PE\0\0", 4)) return {};
    const unsigned magic = static_cast<unsigned char>(head[optional]) | static_cast<unsigned char>(head[optional + 1])
                                                                            << 8;
    const std::uint64_t directories = optional + (magic == 0x20B ? 112 : 96);
    return {{optional + 64, optional + 68}, {directories + 4 * 8, directories + 5 * 8}};
}

}  // namespace

std::optional<SignCommand> SignCommand::Parse(const std::string& text, std::chrono::seconds limit, std::string& error) {
    SignCommand command;
    command.limit_ = limit;
    if (!tools::SplitCommandLine(text, command.words_) || command.words_.empty()) {
        error = "the signing command \"" + text + "\" cannot be read";
        return std::nullopt;
    }
    bool in = false, out = false;
    for (const std::string& word : command.words_) {
        in = in || word.find("{in}") != std::string::npos;
        out = out || word.find("{out}") != std::string::npos;
    }
    if (!in || !out) {
        error = "the signing command needs {in} and {out}: \"" + text + "\"";
        return std::nullopt;
    }
    return command;
}

bool SignCommand::Sign(const fs::path& in, const fs::path& out, std::string& error) const {
    // One pass over each word: a path may itself hold "{in}" or "{out}",
    // which is then part of the path and not a mark.
    std::vector<std::string> words;
    for (const std::string& word : words_) {
        std::string put;
        for (std::size_t at = 0; at < word.size();) {
            if (word.compare(at, 4, "{in}") == 0) {
                put += in.u8string();
                at += 4;
            } else if (word.compare(at, 5, "{out}") == 0) {
                put += out.u8string();
                at += 5;
            } else {
                put += word[at++];
            }
        }
        words.push_back(put);
    }
    std::error_code ec;
    fs::remove(out, ec);
    std::string why;
    const int status = tools::RunCommand(words, why, limit_);
    if (status < 0) {
        error = "the signing command could not run on " + in.u8string() + ": " + why;
        return false;
    }
    if (status != 0) {
        error = "the signing command failed on " + in.u8string() + " (exit status " + std::to_string(status) + ")";
        return false;
    }
    if (!fs::is_regular_file(out, ec) || fs::file_size(out, ec) == 0) {
        error = "the signing command wrote no " + out.u8string();
        return false;
    }
    if (std::string wrong = CheckSignedCopy(in, out); !wrong.empty()) {
        error = "the signing command's " + out.u8string() + " is not " + in.u8string() + " signed: " + wrong;
        return false;
    }
    return true;
}

std::string CheckSignedCopy(const fs::path& original, const fs::path& copy) {
    std::ifstream a(original, std::ios::binary), b(copy, std::ios::binary);
    if (!a || !b) return "it cannot be read";
    std::error_code ec;
    const std::uint64_t size = fs::file_size(original, ec), copySize = fs::file_size(copy, ec);
    if (ec) return "its size cannot be read";
    if (copySize < size)
        return "it is shorter (" + std::to_string(copySize) + " bytes, not at least " + std::to_string(size) + ")";
    const std::vector<Range> fields = SignatureFields(a);
    std::vector<char> x(1 << 16), y(1 << 16);
    for (std::uint64_t at = 0; at < size;) {
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(x.size(), size - at));
        a.read(x.data(), static_cast<std::streamsize>(n));
        b.read(y.data(), static_cast<std::streamsize>(n));
        if (!a || !b) return "it cannot be read";
        for (const Range& field : fields)
            for (std::uint64_t i = std::max(field.first, at); i < std::min(field.second, at + n); ++i)
                x[i - at] = y[i - at];
        const auto diff = std::mismatch(x.begin(), x.begin() + static_cast<std::ptrdiff_t>(n), y.begin());
        if (diff.first != x.begin() + static_cast<std::ptrdiff_t>(n))
            return "its bytes differ from offset " +
                   std::to_string(at + static_cast<std::uint64_t>(diff.first - x.begin())) +
                   " (a signature only adds to the file)";
        at += n;
    }
    return {};
}

// If no attempt succeeds, path_ stays empty and operator/ would yield a bare relative name, so
// callers need to ask Made() first.
SigningFolder::SigningFolder(const fs::path& output) {
    std::random_device random;
    const fs::path base = output.has_parent_path() ? output.parent_path() : fs::path(".");
    for (int attempt = 0; attempt < 16 && path_.empty(); ++attempt) {
        fs::path candidate = base / (".harbex-sign-" + std::to_string(random()));
        std::error_code ec;
        // True only when the folder was newly created. One that already exists is never adopted,
        // which matters because the destructor deletes the whole folder.
        if (fs::create_directory(candidate, ec)) path_ = candidate;
    }
}

SigningFolder::~SigningFolder() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
}

}  // namespace harbex::build
