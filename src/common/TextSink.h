// Where a program's lines for a person go when no window may show them:
// the standard error stream in the programs, a string in tests. A writer
// hands over one whole line per call, ending in "\n", so that lines of two
// processes writing to the same console never run into each other.
#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace harbex {

class TextSink {
public:
    virtual ~TextSink() = default;
    virtual void Write(std::string_view text) = 0;
};

// Keeps what it is given; read and reset as a string stream's text is.
class StringSink : public TextSink {
public:
    void Write(std::string_view text) override { text_.append(text); }
    const std::string& str() const { return text_; }
    void str(std::string text) { text_ = std::move(text); }

private:
    std::string text_;
};

// The C library's standard error stream, written through at once.
TextSink& StandardErrorSink();

}  // namespace harbex
