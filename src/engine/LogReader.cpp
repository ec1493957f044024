/*
 * Splits a file into lines while holding one block of it. Every step goes through Fill, which
 * loads the next block only once the current one is used up, so callers never see block borders.
 */
#include "engine/LogReader.h"

#include "common/DayNumbers.h"
#include "common/Errors.h"

namespace harbex::engine {

namespace {
constexpr std::size_t kBlockSize = 16384;
}

LogReader::LogReader(platform::InputFile& file) : file_(file), buffer_(kBlockSize) {}

bool LogReader::Fill() {
    if (position_ < length_) return true;
    if (ended_) return false;
    length_ = file_.Read(buffer_.data(), buffer_.size());
    position_ = 0;
    // An empty read marks the end for good; later calls return false without touching the file
    // again.
    if (length_ == 0) ended_ = true;
    return length_ > 0;
}

bool LogReader::AtEnd() { return !Fill(); }

std::string LogReader::ReadLine() {
    if (!Fill()) throw EHarbex(messages::kReadBeyondEnd, ErrorKind::InOut);
    std::string line;
    while (Fill()) {
        const char* begin = buffer_.data() + position_;
        const char* end = buffer_.data() + length_;
        const char* stop = begin;
        while (stop != end && *stop != '\r' && *stop != '\n') ++stop;
        line.append(begin, stop);
        position_ += static_cast<std::size_t>(stop - begin);
        // The line runs on into the next block: what was found is kept and the loop's Fill loads
        // more. At the end of the file the loop stops, so a last line without a line end still
        // counts.
        if (stop == end) continue;
        const char breakChar = *stop;
        ++position_;
        // Fill comes first because the LF of a CR LF pair may open the next block; left there, it
        // would read as an extra empty line.
        if (breakChar == '\r' && Fill() && buffer_[position_] == '\n') ++position_;
        break;
    }
    ++linesRead_;
    return line;
}

int LogReader::ReadNumber() { return ParseDayNumber(ReadLine()); }

}  // namespace harbex::engine
