// Reading an installation log back, line by line.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/Platform.h"

namespace harbex::engine {

// Lines end at CR LF, LF or a lone CR, so a log that passed through a tool
// that changed its line ends still reads the same. The file is read in
// blocks; nothing but the current block is held.
class LogReader {
public:
    explicit LogReader(platform::InputFile& file);

    // True when no further line is left.
    bool AtEnd();
    // The next line without its line end. Throws EHarbex(InOut) "Read
    // beyond end of file" at the end, and the platform's error on a read
    // failure.
    std::string ReadLine();
    // The next line as a decimal integer (optional sign, digits, 32-bit
    // range). The line is consumed either way; throws EHarbex(Conversion)
    // when it is no such number, and as ReadLine at the end.
    int ReadNumber();

    // How many lines were read so far.
    int LinesRead() const { return linesRead_; }
    // Whether the end of the file was met and every line before it read;
    // unlike AtEnd it reads nothing.
    bool ReachedEnd() const { return ended_ && position_ >= length_; }

private:
    bool Fill();  // false at the end of the file

    platform::InputFile& file_;
    std::vector<char> buffer_;
    std::size_t position_ = 0;
    std::size_t length_ = 0;
    bool ended_ = false;
    int linesRead_ = 0;
};

}  // namespace harbex::engine
