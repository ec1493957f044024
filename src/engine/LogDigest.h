// The digest of every installation log, kept where only those the
// installation is for may write: the machine's administrators, or the user.
//
// The log lives in the application folder. Where ordinary users may write
// there (a product installed outside Program Files), anyone could add a
// line to it and choose what the next removal or update, run by an
// administrator, deletes. The digest tells such a log from the one the
// installation or the uninstaller wrote.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "common/ProductKey.h"
#include "platform/Platform.h"

namespace harbex::engine {

// Beside the installation index, under the same root: HKEY_LOCAL_MACHINE
// for the machine's installations, HKEY_CURRENT_USER for the user's own, so
// that a product installed both ways has two records that never meet. One
// value per product, named by the product as the index names it, holding
// the SHA-256 of the log that the index names as 64 hexadecimal digits.
// The product's index value tells which log that is, so however a log's
// path is spelled, the record it is checked against is found through what
// the file is.
inline const std::string kLogDigestsKey = std::string(kProductKey) + "\\LogDigests";

// The record of a product whose first log is being written: it matches no
// log, so that a run cut short leaves no log that passes for whole.
inline constexpr const char* kLogBeingWritten = "writing";

// The spelling a log is compared by: full, long form, in capitals.
std::string CanonicalLogPath(platform::FileSystem& files, const std::string& logPath);

// The installation whose index names a log: its product, and the root of
// that index, which also holds the log's record and its journal's.
struct IndexedLog {
    std::string Product;
    platform::RegRoot Root;
};

// The installation whose index names this log, whatever the spelling of
// either: in root's index, or without one in the machine's, then the
// user's; nullopt when none does.
std::optional<IndexedLog> ProductOfLog(platform::Platform& platform, const std::string& logPath,
                                       std::optional<platform::RegRoot> root = std::nullopt);

// Records digest under name below root: the product's, or CanonicalLogPath
// for a log that no index names (as earlier releases named every record).
// An empty digest (none could be made) forgets that record instead. False
// when the registry refuses.
bool RecordLogDigest(platform::Platform& platform, platform::RegRoot root, const std::string& name,
                     const std::string& digest);
// Removes the product's record below root, a record of the log's path
// there (as an earlier release wrote it), and the digests' key once it
// holds none.
void ForgetLogDigest(platform::Platform& platform, platform::RegRoot root, const std::string& product,
                     const std::string& logPath);

// The digest of text, or empty where the system has no SHA-256.
std::string DigestOf(platform::System& system, const std::string& text);

enum class LogDigestCheck {
    Matches,
    // A log of an older release, or one that no installation index names
    // (the index could not be written, or the product moved on to another
    // log): nothing to compare with.
    NotRecorded,
    // The log is not what was last written, or its digest cannot be made
    // on this system to compare.
    Changed,
};

// A log file read through this makes its digest on the way, so that what
// is checked is exactly what the reader took, not a second read that a
// change in between could make differ.
class DigestedLogInput : public platform::InputFile {
public:
    // root: the index the log's installation is looked for in (the
    // session's scope), or both, the machine's first.
    DigestedLogInput(platform::Platform& platform, std::string path, std::unique_ptr<platform::InputFile> file,
                     std::optional<platform::RegRoot> root = std::nullopt);

    std::size_t Read(void* buffer, std::size_t count) override;
    // Starts the digest again at position 0 only; anywhere else the check
    // can no longer match.
    void Seek(std::uint64_t position) override;
    std::uint64_t Size() override { return file_->Size(); }

    // Reads what the reader left unread, then compares. Call once.
    LogDigestCheck Check();

private:
    platform::Platform& platform_;
    std::string path_;
    std::unique_ptr<platform::InputFile> file_;
    std::optional<platform::RegRoot> root_;
    std::unique_ptr<platform::Sha256> digest_;
    bool broken_ = false;
};

// Keeps the digest of a log as it is written; the log's owner records it
// below root (the installation's, RegistrationRoot) once the file is
// closed, in the place of the old log's record. Until then the product
// keeps a record that the new log does not match (the old log's, or
// kLogBeingWritten where there was none), so that a run that never gets to
// the end leaves no log that is trusted for want of a record.
class LogDigestRecorder {
public:
    LogDigestRecorder(platform::Platform& platform, platform::RegRoot root, std::string product, std::string path);
    void Add(const void* data, std::size_t size);
    // The log is closed and holds exactly what was added.
    void Record();

private:
    platform::Platform& platform_;
    platform::RegRoot root_;
    std::string product_;
    std::string path_;
    std::unique_ptr<platform::Sha256> digest_;
};

}  // namespace harbex::engine
