/*
 * Keeps a SHA-256 digest of a log file in the registry and later tells whether the file still
 * matches it. The recorder digests the bytes handed to it and stores the result at the end; the
 * input digests what its caller reads, and Check reads the rest. Both reach the record through the
 * same value name.
 */
#include "engine/LogDigest.h"

#include <algorithm>
#include <vector>

#include "common/AnsiCase.h"
#include "common/Paths.h"

namespace harbex::engine {

using platform::RegRoot;

// Folds case and slashes so that different spellings of a path find one record: "c:/App/setup.log"
// gives "C:\APP\SETUP.LOG".
std::string LogDigestValueName(const std::string& logPath) {
    std::string name = logPath;
    std::replace(name.begin(), name.end(), '/', '\\');
    return AnsiUpperCase(CollapseSeparators(name));
}

bool RecordLogDigest(platform::Registry& registry, const std::string& logPath, const std::string& digest) {
    // Without a new digest the old record goes too, since it would describe earlier content.
    if (digest.empty()) {
        ForgetLogDigest(registry, logPath);
        return false;
    }
    return registry.WriteString(RegRoot::LocalMachine, kLogDigestsKey, LogDigestValueName(logPath), digest);
}

void ForgetLogDigest(platform::Registry& registry, const std::string& logPath) {
    registry.DeleteValue(RegRoot::LocalMachine, kLogDigestsKey, LogDigestValueName(logPath));
    // The key goes only once it holds neither values nor subkeys, as other logs may have their
    // records there.
    if (registry.KeyExists(RegRoot::LocalMachine, kLogDigestsKey) &&
        registry.ValueNames(RegRoot::LocalMachine, kLogDigestsKey).empty() &&
        registry.SubKeys(RegRoot::LocalMachine, kLogDigestsKey).empty())
        registry.DeleteKey(RegRoot::LocalMachine, kLogDigestsKey);
}

std::string DigestOf(platform::System& system, const std::string& text) {
    auto digest = system.NewSha256();
    if (!digest) return std::string();
    digest->Add(text.data(), text.size());
    return digest->Finish();
}

DigestedLogInput::DigestedLogInput(platform::Platform& platform, std::string path,
                                   std::unique_ptr<platform::InputFile> file)
    : platform_(platform), path_(std::move(path)), file_(std::move(file)), digest_(platform.Sys().NewSha256()) {}

std::size_t DigestedLogInput::Read(void* buffer, std::size_t count) {
    const std::size_t read = file_->Read(buffer, count);
    if (digest_) digest_->Add(buffer, read);
    return read;
}

// The digest holds only for bytes taken in order from the start: position 0 begins a new one,
// while another position makes Check report a recorded file as Changed.
void DigestedLogInput::Seek(std::uint64_t position) {
    file_->Seek(position);
    if (position == 0)
        digest_ = platform_.Sys().NewSha256();
    else
        broken_ = true;
}

LogDigestCheck DigestedLogInput::Check() {
    // The record is read first: without one there is nothing to read the
    // rest of the file for.
    const auto value = platform_.Reg().ReadValue(RegRoot::LocalMachine, kLogDigestsKey, LogDigestValueName(path_));
    if (!value) return LogDigestCheck::NotRecorded;
    std::string recorded = value->data;
    if (const auto zero = recorded.find('\0'); zero != std::string::npos) recorded.resize(zero);
    // Also the answer to a second call, since the first comparison uses up the digest.
    if (!digest_ || broken_) return LogDigestCheck::Changed;
    std::vector<char> rest(16384);
    while (const std::size_t read = Read(rest.data(), rest.size())) (void)read;
    const std::string digest = digest_->Finish();
    digest_.reset();
    return !digest.empty() && AnsiSameText(digest, recorded) ? LogDigestCheck::Matches : LogDigestCheck::Changed;
}

LogDigestRecorder::LogDigestRecorder(platform::Platform& platform, std::string path)
    : platform_(platform), path_(std::move(path)), digest_(platform.Sys().NewSha256()) {
    // Dropped up front, so that a run which stops before Record leaves no digest of the earlier
    // content.
    ForgetLogDigest(platform_.Reg(), path_);
}

void LogDigestRecorder::Add(const void* data, std::size_t size) {
    if (digest_) digest_->Add(data, size);
}

void LogDigestRecorder::Record() {
    if (!digest_) return;
    RecordLogDigest(platform_.Reg(), path_, digest_->Finish());
    digest_.reset();
}

}  // namespace harbex::engine
