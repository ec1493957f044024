#include "engine/OperationLog.h"

#include <cstdio>

#include "common/Errors.h"

namespace harbex::engine {

bool OperationLog::Open(const std::string& path) {
    path_ = path;
    // The engine runs as administrator and the path is the caller's: where
    // it leads through a link, or to a device, or to a file that has other
    // names too, the log could overwrite or extend what the caller may not.
    // So it adds to a regular file of that name only, or makes a new one.
    const std::string full = files_.FullLongPath(path);
    const bool device = full.compare(0, 4, "\\\\.\\") == 0;
    const bool linked = !device && !files_.LinkAbove(full, [](const std::string&) { return false; }).empty();
    if (!device && !linked) {
        try {
            out_ = files_.OpenToAppend(full);
        } catch (const EHarbex&) {
            out_.reset();
        }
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
