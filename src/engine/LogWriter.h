// The installation log file as the run writes it.
#pragma once

#include <memory>
#include <string>

#include "engine/LogSink.h"
#include "platform/Platform.h"

namespace harbex::engine {

// Writes the log line by line straight to the file (ANSI text, CR LF line
// ends), so that whatever was written before a failure or an abort is on
// the disk.
class LogWriter : public LogSink {
public:
    // Creates the file, replacing one of that name. Throws EHarbex(InOut)
    // when it cannot be created.
    LogWriter(platform::FileSystem& files, std::string path);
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
};

}  // namespace harbex::engine
