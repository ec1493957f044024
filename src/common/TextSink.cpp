#include "common/TextSink.h"

#include <cstdio>

namespace harbex {
namespace {

class StdioSink : public TextSink {
public:
    explicit StdioSink(std::FILE* file) : file_(file) {}
    void Write(std::string_view text) override {
        std::fwrite(text.data(), 1, text.size(), file_);
        std::fflush(file_);
    }

private:
    std::FILE* file_;
};

}  // namespace

TextSink& StandardErrorSink() {
    static StdioSink sink(stderr);
    return sink;
}

}  // namespace harbex
