#include "engine/OperationLog.h"

#include <cstdio>

#include "common/Errors.h"

namespace harbex::engine {

bool OperationLog::Open(const std::string& path) {
    path_ = path;
    try {
        out_ = files_.CreateFile(path);
    } catch (const EHarbex&) {
        out_.reset();
    }
    failed_ = !out_;
    return out_ != nullptr;
}

void OperationLog::Line(const std::string& text) {
    if (!out_) return;
    const CalendarDateTime now = system_.LocalNow();
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d ", now.date.year % 10000, now.date.month % 100,
                  now.date.day % 100, now.hour % 100, now.minute % 100, now.second % 100);
    std::string line = stamp;
    for (char c : text) line += (c == '\r' || c == '\n') ? ' ' : c;
    line += "\r\n";
    try {
        out_->Write(line.data(), line.size());
    } catch (const EHarbex&) {
        failed_ = true;
        out_.reset();
    }
}

void OperationLog::Close() {
    if (!out_) return;
    try {
        out_->Close();
    } catch (const EHarbex&) {
        failed_ = true;
    }
    out_.reset();
}

}  // namespace harbex::engine
