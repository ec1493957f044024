/*
 * Splits the publisher's command line into words once, then for each file puts the paths into
 * those words, runs the command and checks that it left a result. SigningFolder provides the place
 * for such results and removes it with everything inside when it is destroyed.
 */
#include "tools/build/Signing.h"

#include <random>

#include "tools/common/RunCommand.h"

namespace harbex::build {

namespace fs = std::filesystem;

std::optional<SignCommand> SignCommand::Parse(const std::string& text, std::string& error) {
    SignCommand command;
    if (!tools::SplitCommandLine(text, command.words_) || command.words_.empty()) {
        error = "the signing command \"" + text + "\" cannot be read";
        return std::nullopt;
    }
    bool in = false, out = false;
    // Each mark must lie whole within one word, though both may share a word.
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
    std::vector<std::string> words;
    // The paths go in after the splitting, so one with spaces stays inside a single word.
    for (std::string word : words_) {
        for (const auto& [mark, path] : {std::pair{std::string("{in}"), in}, std::pair{std::string("{out}"), out}})
            for (std::size_t at; (at = word.find(mark)) != std::string::npos;) word.replace(at, mark.size(), path.u8string());
        words.push_back(word);
    }
    std::error_code ec;
    // An old file at out would otherwise pass the check at the end even if the command wrote
    // nothing.
    fs::remove(out, ec);
    std::string why;
    const int status = tools::RunCommand(words, why);
    if (status < 0) {
        error = "the signing command could not run on " + in.u8string() + ": " + why;
        return false;
    }
    if (status != 0) {
        error = "the signing command failed on " + in.u8string() + " (exit status " + std::to_string(status) + ")";
        return false;
    }
    // Exit status 0 alone is not enough: a missing or empty result counts as a failure too.
    if (!fs::is_regular_file(out, ec) || fs::file_size(out, ec) == 0) {
        error = "the signing command wrote no " + out.u8string();
        return false;
    }
    return true;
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
