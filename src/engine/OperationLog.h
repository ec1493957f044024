// The administrator's record of a run (/log=FILE): one line per decision,
// each with its time, in the system's single-byte text. It never changes
// what the run does: a log that cannot be written is reported once, by
// whoever opened it, and the run goes on without it.
#pragma once

#include <memory>
#include <string>

#include "platform/Platform.h"

namespace harbex::engine {

class OperationLog {
public:
    OperationLog(platform::FileSystem& files, platform::System& system) : files_(files), system_(system) {}

    // Adds to the end of the file, or creates it; false when it cannot be
    // written, and for a device, a link (the file's or a folder's on the
    // way) and a file with more than one name.
    bool Open(const std::string& path);
    bool IsOpen() const { return out_ != nullptr; }
    // True once a line could not be written (the file is closed then).
    bool Failed() const { return failed_; }
    const std::string& Path() const { return path_; }

    // "YYYY-MM-DD hh:mm:ss text", line breaks in text run together.
    void Line(const std::string& text);
    void Close();

private:
    platform::FileSystem& files_;
    platform::System& system_;
    std::unique_ptr<platform::OutputFile> out_;
    std::string path_;
    bool failed_ = false;
};

}  // namespace harbex::engine
