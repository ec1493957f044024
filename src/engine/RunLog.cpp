/*
 * Passes lines to the sink until closed, remembering any failure before rethrowing it.
 */
#include "engine/RunLog.h"

#include "common/Errors.h"

namespace harbex::engine {

void RunLog::WriteLine(const std::string& line) {
    if (!sink_) throw EHarbex("The installation log is closed.");
    try {
        sink_->WriteLine(line);
    } catch (...) {
        failed_ = true;
        throw;
    }
}

void RunLog::Close() {
    if (!sink_) return;
    // Emptying sink_ first means that even after a failed close a second Close does nothing.
    auto sink = std::move(sink_);
    try {
        sink->Close();
    } catch (...) {
        failed_ = true;
        throw;
    }
}

}  // namespace harbex::engine
