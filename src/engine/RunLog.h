// The run's view of the installation log: remembers when writing failed, so
// that a phase's error prompt never offers to go on without a log.
#pragma once

#include <memory>
#include <string>

#include "engine/LogSink.h"

namespace harbex::engine {

class RunLog : public LogSink {
public:
    explicit RunLog(std::unique_ptr<LogSink> sink) : sink_(std::move(sink)) {}

    void WriteLine(const std::string& line) override;
    void Close() override;
    // A write or the close failed: the run cannot go on.
    bool Failed() const { return failed_; }

private:
    std::unique_ptr<LogSink> sink_;
    bool failed_ = false;
};

}  // namespace harbex::engine
