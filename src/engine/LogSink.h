// Where the phases of the run write their lines of the installation log.
#pragma once

#include <string>

namespace harbex::engine {

class LogSink {
public:
    virtual ~LogSink() = default;
    // One line; the sink adds the line end. Throws EHarbex when the log
    // cannot be written.
    virtual void WriteLine(const std::string& line) = 0;
    // Closes the log file; throws EHarbex when what it still holds cannot be
    // written. The run calls it once, also when an error ends the run.
    virtual void Close() {}
    // Closes the current section with its "%%%" line.
    void EndSection() { WriteLine("%%%"); }
};

}  // namespace harbex::engine
