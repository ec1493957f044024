// The publisher's signing command: every program of ours that a user's
// computer runs is signed before it is stored (the engine, the uninstaller)
// and setup.exe last, over everything.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace harbex::build {

class SignCommand {
public:
    // A command line whose words hold {in} and {out} (say "osslsigncode
    // sign -pkcs12 key.p12 -in {in} -out {out}"); nullopt with error set
    // when it cannot be one. A run that has not ended after limit is
    // stopped and fails.
    static std::optional<SignCommand> Parse(const std::string& text, std::chrono::seconds limit, std::string& error);

    // Runs the command on in, writing out, and checks that out is in with
    // a signature (CheckSignedCopy); error says what failed.
    bool Sign(const std::filesystem::path& in, const std::filesystem::path& out, std::string& error) const;

private:
    std::vector<std::string> words_;
    std::chrono::seconds limit_{0};
};

// Empty when copy holds every byte of original, in place, apart from the
// two header fields an Authenticode signature rewrites in a program (its
// checksum and the certificate table's entry), else what is wrong. What
// follows original's bytes (the certificate table) is not looked at.
std::string CheckSignedCopy(const std::filesystem::path& original, const std::filesystem::path& copy);

// A scratch folder beside the output for the signed copies, gone with the
// object.
class SigningFolder {
public:
    explicit SigningFolder(const std::filesystem::path& output);
    ~SigningFolder();
    SigningFolder(const SigningFolder&) = delete;
    SigningFolder& operator=(const SigningFolder&) = delete;
    bool Made() const { return !path_.empty(); }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

}  // namespace harbex::build
