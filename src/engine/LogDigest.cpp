#include "engine/LogDigest.h"

#include <algorithm>
#include <vector>

#include "common/AnsiCase.h"
#include "common/Paths.h"
#include "engine/UninstallRegistration.h"

namespace harbex::engine {

using platform::RegRoot;

namespace {

// Written by every setup run into the index to see whether it may write there.
constexpr const char* kSetupProbeValue = "Setup";

std::optional<std::string> ReadRecord(platform::Registry& registry, RegRoot root, const std::string& name) {
    const auto value = registry.ReadValue(root, kLogDigestsKey, name);
    if (!value) return std::nullopt;
    std::string recorded = value->data;
    if (const auto zero = recorded.find('\0'); zero != std::string::npos) recorded.resize(zero);
    return recorded;
}

}  // namespace

std::string CanonicalLogPath(platform::FileSystem& files, const std::string& logPath) {
    std::string path = files.FullLongPath(logPath);
    std::replace(path.begin(), path.end(), '/', '\\');
    return AnsiUpperCase(CollapseSeparators(path));
}

std::optional<IndexedLog> ProductOfLog(platform::Platform& platform, const std::string& logPath,
                                       std::optional<RegRoot> only) {
    auto& registry = platform.Reg();
    const std::string log = CanonicalLogPath(platform.Files(), logPath);
    // The machine's index first; a product installed for the user is
    // indexed under the user's key.
    for (const RegRoot root : {RegRoot::LocalMachine, RegRoot::CurrentUser}) {
        if (only && *only != root) continue;
        for (const auto& product : registry.ValueNames(root, kInstallationIndexKey)) {
            if (AnsiSameText(product, kSetupProbeValue)) continue;
            const auto value = registry.ReadValue(root, kInstallationIndexKey, product);
            if (!value) continue;
            std::string indexed = value->data;
            if (const auto zero = indexed.find('\0'); zero != std::string::npos) indexed.resize(zero);
            if (!indexed.empty() && CanonicalLogPath(platform.Files(), indexed) == log)
                return IndexedLog{product, root};
        }
    }
    return std::nullopt;
}

bool RecordLogDigest(platform::Platform& platform, RegRoot root, const std::string& name, const std::string& digest) {
    if (digest.empty()) {
        platform.Reg().DeleteValue(root, kLogDigestsKey, name);
        return false;
    }
    return platform.Reg().WriteString(root, kLogDigestsKey, name, digest);
}

void ForgetLogDigest(platform::Platform& platform, RegRoot root, const std::string& product,
                     const std::string& logPath) {
    auto& registry = platform.Reg();
    if (!product.empty()) registry.DeleteValue(root, kLogDigestsKey, product);
    registry.DeleteValue(root, kLogDigestsKey, CanonicalLogPath(platform.Files(), logPath));
    if (registry.KeyExists(root, kLogDigestsKey) && registry.ValueNames(root, kLogDigestsKey).empty() &&
        registry.SubKeys(root, kLogDigestsKey).empty())
        registry.DeleteKey(root, kLogDigestsKey);
}

std::string DigestOf(platform::System& system, const std::string& text) {
    auto digest = system.NewSha256();
    if (!digest) return std::string();
    digest->Add(text.data(), text.size());
    return digest->Finish();
}

DigestedLogInput::DigestedLogInput(platform::Platform& platform, std::string path,
                                   std::unique_ptr<platform::InputFile> file, std::optional<RegRoot> root)
    : platform_(platform),
      path_(std::move(path)),
      file_(std::move(file)),
      root_(root),
      digest_(platform.Sys().NewSha256()) {}

std::size_t DigestedLogInput::Read(void* buffer, std::size_t count) {
    const std::size_t read = file_->Read(buffer, count);
    if (digest_) digest_->Add(buffer, read);
    return read;
}

void DigestedLogInput::Seek(std::uint64_t position) {
    file_->Seek(position);
    if (position == 0) digest_ = platform_.Sys().NewSha256();
    else broken_ = true;
}

LogDigestCheck DigestedLogInput::Check() {
    // The record is found first: without one there is nothing to read the
    // rest of the file for. A product's log is checked against the
    // product's record; a log that the index names but whose product has
    // none is one of a release before digests, unless that release's
    // record by path is there. The record is the one beside the index that
    // names the log: a product installed both for the machine and for the
    // user has a log and a record for each.
    std::optional<std::string> recorded;
    if (const auto indexed = ProductOfLog(platform_, path_, root_))
        recorded = ReadRecord(platform_.Reg(), indexed->Root, indexed->Product);
    const std::string byPath = CanonicalLogPath(platform_.Files(), path_);
    for (const RegRoot root : {RegRoot::LocalMachine, RegRoot::CurrentUser})
        if (!recorded && (!root_ || *root_ == root)) recorded = ReadRecord(platform_.Reg(), root, byPath);
    if (!recorded) return LogDigestCheck::NotRecorded;
    if (!digest_ || broken_) return LogDigestCheck::Changed;
    std::vector<char> rest(16384);
    while (const std::size_t read = Read(rest.data(), rest.size())) (void)read;
    const std::string digest = digest_->Finish();
    digest_.reset();
    return !digest.empty() && AnsiSameText(digest, *recorded) ? LogDigestCheck::Matches : LogDigestCheck::Changed;
}

LogDigestRecorder::LogDigestRecorder(platform::Platform& platform, RegRoot root, std::string product, std::string path)
    : platform_(platform),
      root_(root),
      product_(std::move(product)),
      path_(std::move(path)),
      digest_(platform.Sys().NewSha256()) {
    if (digest_ && !ReadRecord(platform_.Reg(), root_, product_))
        platform_.Reg().WriteString(root_, kLogDigestsKey, product_, kLogBeingWritten);
}

void LogDigestRecorder::Add(const void* data, std::size_t size) {
    if (digest_) digest_->Add(data, size);
}

void LogDigestRecorder::Record() {
    if (!digest_) return;
    if (RecordLogDigest(platform_, root_, product_, digest_->Finish()))
        platform_.Reg().DeleteValue(root_, kLogDigestsKey, CanonicalLogPath(platform_.Files(), path_));
    digest_.reset();
}

}  // namespace harbex::engine
