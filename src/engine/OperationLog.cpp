#include "engine/OperationLog.h"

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
    // "YYYY-MM-DD hh:mm:ss "; by hand, as the engine has no other use for
    // the C library's formatter.
    std::string line;
    const auto digits = [&line](int value, int count, char after) {
        std::string text(std::size_t(count), '0');
        for (int i = count - 1; i >= 0 && value > 0; --i, value /= 10) text[std::size_t(i)] = char('0' + value % 10);
        line += text;
        line += after;
    };
    digits(now.date.year % 10000, 4, '-');
    digits(now.date.month % 100, 2, '-');
    digits(now.date.day % 100, 2, ' ');
    digits(now.hour % 100, 2, ':');
    digits(now.minute % 100, 2, ':');
    digits(now.second % 100, 2, ' ');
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
