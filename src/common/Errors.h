// The one exception type of the engine and the tools.
//
// Every failure that reaches a user carries the message that user is shown,
// most of it built from package texts. The kind tells callers which class of
// platform error it stands for where a rule depends on it (an input error, a
// decompression error, ...); the message is always complete on its own.
#pragma once

#include <exception>
#include <string>
#include <utility>

namespace harbex {

enum class ErrorKind {
    General,          // any other failure; the message says what happened
    InOut,            // reading or writing a file ("Read beyond end of file", open failures)
    Decompression,    // a zlib stream that does not inflate ("error")
    StreamOperation,  // an unsupported stream request ("Invalid stream operation")
    Format,           // a format text whose placeholders do not match its arguments
    ListIndex,        // an index outside a list (a missing text, a file index)
    Conversion,       // a text that is not the number it should be
    Abort,            // the user chose to stop (EAbort and EAbortInstallation)
    MissingVolume,    // a volume of the package is not there, or the user gave up looking for it
    Printer,          // no printer, or the printer failed during a job
};

class EHarbex : public std::exception {
public:
    explicit EHarbex(std::string message, ErrorKind kind = ErrorKind::General)
        : message_(std::move(message)), kind_(kind) {}

    const char* what() const noexcept override { return message_.c_str(); }
    const std::string& Message() const noexcept { return message_; }
    ErrorKind Kind() const noexcept { return kind_; }

private:
    std::string message_;
    ErrorKind kind_;
};

// A silent stop: nothing is shown for it.
class EAbort : public EHarbex {
public:
    explicit EAbort(std::string message = {}) : EHarbex(std::move(message), ErrorKind::Abort) {}
};

// The user declined to continue after an error during the installation run.
class EAbortInstallation : public EAbort {
public:
    EAbortInstallation() : EAbort(std::string()) {}
};

// Messages of the platform's own errors, used wherever a Part names them.
namespace messages {
inline constexpr const char* kReadBeyondEnd = "Read beyond end of file";
inline constexpr const char* kDecompression = "error";
inline constexpr const char* kInvalidStreamOperation = "Invalid stream operation";
}  // namespace messages

}  // namespace harbex
