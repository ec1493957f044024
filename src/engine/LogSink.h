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
    // Closes the current section with its "%%%" line.
    void EndSection() { WriteLine("%%%"); }
};

}  // namespace harbex::engine
