// The installation log file as the run writes it.
#pragma once

#include <memory>
#include <string>

#include "engine/LogDigest.h"
#include "engine/LogSink.h"
#include "platform/Platform.h"

namespace harbex::engine {

// Writes the log line by line straight to the file (ANSI text, CR LF line
// ends), so that whatever was written before a failure or an abort is on
// the disk.
class LogWriter : public LogSink {
public:
    // Creates the file, replacing one of that name. Throws EHarbex(InOut)
    // when it cannot be created. With a recorder, the digest of the log is
    // recorded once it is closed whole.
    LogWriter(platform::FileSystem& files, std::string path, std::unique_ptr<LogDigestRecorder> digest = nullptr);
    ~LogWriter() override;  // closes; a failure there is not reported
    LogWriter(const LogWriter&) = delete;
    LogWriter& operator=(const LogWriter&) = delete;

    // Throws EHarbex(InOut) naming the log when the line cannot be written
    // (a full disk) or the log was closed.
    void WriteLine(const std::string& line) override;
    // Throws EHarbex(InOut) when the file cannot be closed; closing twice is harmless.
    void Close() override;

    const std::string& Path() const { return path_; }

private:
    [[noreturn]] void Fail(const std::string& reason) const;

    std::string path_;
    std::unique_ptr<platform::OutputFile> file_;
    std::unique_ptr<LogDigestRecorder> digest_;
};

}  // namespace harbex::engine
