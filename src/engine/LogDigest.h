// The digest of every installation log, kept where only administrators may
// write.
//
// The log lives in the application folder. Where ordinary users may write
// there (a product installed outside Program Files), anyone could add a
// line to it and choose what the next removal or update, run by an
// administrator, deletes. The digest tells such a log from the one the
// installation or the uninstaller wrote.
#pragma once

#include <memory>
#include <string>

#include "common/ProductKey.h"
#include "platform/Platform.h"

namespace harbex::engine {

// Below HKEY_LOCAL_MACHINE, beside the installation index: one value per
// log, named by the log's path in capitals with "\" separators, holding the
// SHA-256 of the log file as 64 hexadecimal digits.
inline const std::string kLogDigestsKey = std::string(kProductKey) + "\\LogDigests";

std::string LogDigestValueName(const std::string& logPath);

// Records digest for the log; an empty digest (none could be made) forgets
// the log's record instead. False when the registry refuses.
bool RecordLogDigest(platform::Registry& registry, const std::string& logPath, const std::string& digest);
// Removes the log's record, and the digests' key once it holds none.
void ForgetLogDigest(platform::Registry& registry, const std::string& logPath);

// The digest of text, or empty where the system has no SHA-256.
std::string DigestOf(platform::System& system, const std::string& text);

enum class LogDigestCheck {
    Matches,
    // A log of an older release, or one written where HKEY_LOCAL_MACHINE
    // could not be written: nothing to compare with.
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
    DigestedLogInput(platform::Platform& platform, std::string path, std::unique_ptr<platform::InputFile> file);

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
    std::unique_ptr<platform::Sha256> digest_;
    bool broken_ = false;
};

// Keeps the digest of a log as it is written; the log's owner records it
// once the file is closed. The old record goes as soon as the log is
// replaced, so that a run that never gets to the end leaves no record that
// its partial log would contradict.
class LogDigestRecorder {
public:
    LogDigestRecorder(platform::Platform& platform, std::string path);
    void Add(const void* data, std::size_t size);
    // The log is closed and holds exactly what was added.
    void Record();

private:
    platform::Platform& platform_;
    std::string path_;
    std::unique_ptr<platform::Sha256> digest_;
};

}  // namespace harbex::engine
