// A printer for tests: a page of chosen size and resolution, text as wide
// as its characters times a chosen width, and a record of every call with
// the page it fell on. A call can be made to fail on a chosen page.
#pragma once

#include <string>
#include <vector>

#include "platform/Platform.h"

namespace harbex::platform::fake {

class FakePrinters : public Printers {
public:
    struct Call {
        std::string what;  // "begin", "page", "end", "abort", "font", "align", "text"
        int page = 0;      // counted from 1; 0 before the document began
        int x = 0;
        int y = 0;
        PrintAlignment alignment = PrintAlignment::Left;
        std::string text;  // the title, the font's name or the text printed
    };

    std::unique_ptr<PrinterDevice> OpenDefault() override;

    // ---- the printer
    bool present = true;
    // An A4 sheet at 300 dpi, as Wine's PDF printer has it.
    PrintPage page{300, 300, 2479, 3508, 75, 150};
    int charWidth = 20;
    // Metrics of every font: a height in pixels and its leading.
    PrintTextMetrics metrics{42, 8};
    // The first call of this kind ("begin", "page", "end", "font", "text")
    // fails on this page (0: on any page); empty: nothing fails.
    std::string failCall;
    int failPage = 0;

    // ---- what was asked
    std::vector<Call> calls;
    std::vector<PrintFont> fonts;
    // The texts printed, each with its page and place.
    std::vector<Call> Texts() const;
    bool Ended() const;
    bool Aborted() const;
};

}  // namespace harbex::platform::fake
