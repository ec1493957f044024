#include "engine/LogWriter.h"

#include "common/Errors.h"

namespace harbex::engine {

LogWriter::LogWriter(platform::FileSystem& files, std::string path, std::unique_ptr<LogDigestRecorder> digest)
    : path_(std::move(path)), digest_(std::move(digest)) {
    // The platform's message already names the file and the reason.
    file_ = files.CreateFile(path_);
}

LogWriter::~LogWriter() {
    try {
        Close();
    } catch (const EHarbex&) {
        // Only reached when the run is already ending through an error.
    }
}

void LogWriter::Fail(const std::string& reason) const {
    throw EHarbex("The installation log \"" + path_ + "\" cannot be written. " + reason, ErrorKind::InOut);
}

void LogWriter::WriteLine(const std::string& line) {
    if (!file_) Fail("It is already closed.");
    std::string text;
    text.reserve(line.size() + 2);
    text.append(line);
    // A line break inside a value would shift every later line for the
    // readers of the log; one value stays one line.
    for (char& c : text)
        if (c == '\r' || c == '\n') c = ' ';
    text.append("\r\n");
    try {
        file_->Write(text.data(), text.size());
    } catch (const EHarbex& e) {
        // How much of the line reached the file is unknown: no digest can
        // stand for it.
        digest_.reset();
        Fail(e.Message());
    }
    if (digest_) digest_->Add(text.data(), text.size());
}

void LogWriter::Close() {
    if (!file_) return;
    auto file = std::move(file_);
    try {
        file->Close();
    } catch (const EHarbex& e) {
        digest_.reset();
        Fail(e.Message());
    }
    if (auto digest = std::move(digest_)) digest->Record();
}

}  // namespace harbex::engine
