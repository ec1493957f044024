// The default printer, for the Print button of a text page.
#pragma once

#include <memory>
#include <string>

namespace harbex::platform {

// A font as a printer draws it: its size in points is what carries over
// from the screen, so a 10-point font prints at 10 points at any resolution.
struct PrintFont {
    std::string name = "Arial";
    int points = 10;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
};

// The page in device pixels: the whole sheet and where its printable area
// begins.
struct PrintPage {
    int dpiX = 0;
    int dpiY = 0;
    int physicalWidth = 0;
    int physicalHeight = 0;
    int offsetX = 0;
    int offsetY = 0;
};

struct PrintTextMetrics {
    int height = 0;
    int externalLeading = 0;
};

// Where a text's reference point lies: its left end, centre or right end,
// always at its top.
enum class PrintAlignment { Left, Center, Right };

// The default printer, opened for one document. Every call that can fail
// says so with false; the device goes when the object does (a document
// still open is aborted then).
class PrinterDevice {
public:
    virtual ~PrinterDevice() = default;
    virtual PrintPage Page() = 0;
    // Starts the document and its first page.
    virtual bool BeginDocument(const std::string& title) = 0;
    // Ends the page and starts the next.
    virtual bool NewPage() = 0;
    // Ends the last page and the document: the job goes to the spooler.
    virtual bool EndDocument() = 0;
    // Drops the document; nothing is printed.
    virtual void AbortDocument() = 0;
    virtual bool SetFont(const PrintFont& font) = 0;
    virtual PrintTextMetrics Metrics() = 0;
    // The width of the text in the selected font; -1 when it cannot be told.
    virtual int TextWidth(const std::string& text) = 0;
    virtual void SetAlignment(PrintAlignment alignment) = 0;
    virtual bool PrintText(int x, int y, const std::string& text) = 0;
};

class Printers {
public:
    virtual ~Printers() = default;
    // nullptr when the system has no default printer, or it cannot be opened.
    virtual std::unique_ptr<PrinterDevice> OpenDefault() = 0;
};

}  // namespace harbex::platform
