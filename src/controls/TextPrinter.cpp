#include "controls/TextPrinter.h"

#include <cmath>

#include "common/Errors.h"

namespace harbex::controls {
namespace {

// Halves go to the even neighbour, as the printer's geometry has it.
int RoundHalfEven(double value) {
    // Working from floor keeps rest between 0 and 1 for negative values too. Only an exact half
    // looks at parity: 2.5 has the even floor 2 and stays there, 3.5 has the odd floor 3 and
    // becomes 4.
    const double floor = std::floor(value);
    const double rest = value - floor;
    double rounded = floor;
    if (rest > 0.5 || (rest == 0.5 && std::fmod(floor, 2.0) != 0.0)) rounded = floor + 1.0;
    return static_cast<int>(rounded);
}

platform::PrintAlignment DeviceAlignment(TTextAlignment alignment) {
    switch (alignment) {
        case TTextAlignment::txaCenter: return platform::PrintAlignment::Center;
        case TTextAlignment::txaRightJustify: return platform::PrintAlignment::Right;
        default: return platform::PrintAlignment::Left;
    }
}

[[noreturn]] void PrinterFailed(const std::string& what) {
    throw EHarbex("The printer failed: " + what, ErrorKind::Printer);
}

// ExpandMacros runs once per job and leaves marks, so only the number differs between pages: with
// 3 pages, "%P of %N" arrives as a mark followed by " of 3" and gives "2 of 3" on page 2.
std::string WithPage(const std::string& text, int page) {
    std::string out;
    for (char c : text) out += c == TTextPrinter::kPageMark ? std::to_string(page) : std::string(1, c);
    return out;
}

}  // namespace

// Measure sets linesPerPage to all the lines between the margins; PrintLines hands PrintPages a
// copy reduced to the body lines.
struct TTextPrinter::Geometry {
    int top = 0;
    int left = 0;
    int width = 0;
    int lineHeight = 0;
    int linesPerPage = 0;  // body lines, without header and footer
    int headerX = 0;
    int footerX = 0;
    int bodyX = 0;
};

TTextPrinter::TTextPrinter(const ui::TApplication& app, platform::Platform& platform)
    : app_(app), platform_(platform), documentTime_(platform.Sys().LocalNow()) {}

TTextPrinter::Geometry TTextPrinter::Measure(platform::PrinterDevice& device) const {
    const platform::PrintPage page = device.Page();
    Geometry g;
    // The margins count from the paper's edge but the device's coordinates from its printable
    // area, hence the subtraction. At 600 dpi a 1 inch margin with an offset of 100 gives 500; a
    // margin smaller than the offset gives 0.
    g.top = std::max(0, RoundHalfEven(double(page.dpiY) * MarginTop) - page.offsetY);
    g.left = std::max(0, RoundHalfEven(double(page.dpiX) * MarginLeft) - page.offsetX);
    g.width = page.physicalWidth - g.left - RoundHalfEven(double(page.dpiX) * MarginRight);

    platform::PrintFont font;
    font.name = font_.name;
    font.points = font_.size;
    font.bold = font_.Bold();
    font.italic = font_.Italic();
    font.underline = font_.Underline();
    font.strikeOut = font_.StrikeOut();
    // The font has to be selected before Metrics is read, since the line height comes from it.
    if (!device.SetFont(font)) PrinterFailed("the font " + font_.name + " cannot be used");
    const platform::PrintTextMetrics metrics = device.Metrics();
    g.lineHeight = metrics.height + metrics.externalLeading;
    // Whole units only: a height of 33 becomes 49.
    if (LineSpacing == TLineSpacing::lsSingleAndAHalf) g.lineHeight = g.lineHeight * 3 / 2;
    if (LineSpacing == TLineSpacing::lsDoubleSpace) g.lineHeight *= 2;
    // With no usable height linesPerPage stays 0 and nothing is divided; PrintLines then refuses
    // the job.
    if (g.lineHeight > 0)
        g.linesPerPage = (page.physicalHeight - g.top - RoundHalfEven(double(page.dpiY) * MarginBottom)) / g.lineHeight;

    // The anchor of a line, not always its left end: the middle or the right edge of the text area
    // for the other alignments. PrintPages must set the matching DeviceAlignment before it prints
    // at this x.
    const auto x = [&g](TTextAlignment alignment) {
        switch (alignment) {
            case TTextAlignment::txaCenter: return g.left + g.width / 2;
            case TTextAlignment::txaRightJustify: return g.left + g.width;
            default: return g.left;
        }
    };
    g.headerX = x(HeaderAlign);
    g.footerX = x(FooterAlign);
    g.bodyX = x(Alignment);
    return g;
}

void TTextPrinter::PrintLines(const std::vector<std::string>& lines, const std::string& documentName) {
    std::unique_ptr<platform::PrinterDevice> device = platform_.Printing().OpenDefault();
    if (!device) throw EHarbex("No printer found", ErrorKind::Printer);
    if (lines.empty()) throw EHarbex("Cannot print empty text");
    // Settings that cannot print are refused before a job exists.
    if (TabSize == 0) throw EHarbex("Cannot print with a tab size of 0", ErrorKind::Printer);
    const Geometry g = Measure(*device);
    // Header and footer each take two lines, their own and an empty one. With 50 lines on the page
    // and both present, 46 are left for the body.
    const int bodyLines = g.linesPerPage - (Header.empty() ? 0 : 2) - (Footer.empty() ? 0 : 2);
    if (g.width <= 0 || g.lineHeight <= 0 || bodyLines < 1)
        throw EHarbex("The margins and the font leave no room for a line of text on the page", ErrorKind::Printer);

    aborted_ = false;
    // This throw lies outside the try, so AbortDocument is called only for a document that has
    // begun.
    if (!device->BeginDocument(app_.Title() + " - " + documentName)) PrinterFailed("the document could not be started");
    try {
        // Each source line gives at least one entry, even when it is empty, so there is at least
        // one page.
        std::vector<std::string> printed;
        for (const std::string& line : lines) {
            const std::string expanded = ExpandTabs(line);
            if (!WordWrap) {
                printed.push_back(expanded);
                continue;
            }
            for (std::string& part : Wrap(*device, expanded, g.width)) printed.push_back(std::move(part));
        }
        // Division rounded up: 100 lines at 46 a page give (100 + 45) / 46 = 3 pages.
        const int pages = int((printed.size() + std::size_t(bodyLines) - 1) / std::size_t(bodyLines));
        if (OnConfirm) {
            bool abort = false;
            OnConfirm(abort, pages);
            if (abort) {
                aborted_ = true;
                // Thrown inside the try so that the handler below drops the job; aborted_ tells
                // this case from a failure.
                throw EAbort();
            }
        }
        Geometry body = g;
        body.linesPerPage = bodyLines;
        PrintPages(*device, body, printed, pages, documentName);
        if (!device->EndDocument()) PrinterFailed("the document could not be finished");
    } catch (...) {
        device->AbortDocument();
        throw;
    }
}

void TTextPrinter::PrintPages(platform::PrinterDevice& device, const Geometry& g, const std::vector<std::string>& lines,
                              int pages, const std::string& documentName) {
    const std::string header = ExpandMacros(Header, pages, documentName);
    const std::string footer = ExpandMacros(Footer, pages, documentName);
    const auto print = [&device](int x, int y, const std::string& text) {
        if (!device.PrintText(x, y, text)) PrinterFailed("the text could not be printed");
    };
    std::size_t next = 0;
    for (int page = 1; next < lines.size(); ++page) {
        if (page > 1 && !device.NewPage()) PrinterFailed("a new page could not be started");
        int y = g.top;
        if (!header.empty()) {
            device.SetAlignment(DeviceAlignment(HeaderAlign));
            print(g.headerX, y, WithPage(header, page));
            y += 2 * g.lineHeight;
        }
        if (!footer.empty()) {
            // One empty line between the last body line and the footer.
            device.SetAlignment(DeviceAlignment(FooterAlign));
            print(g.footerX, y + (g.linesPerPage + 1) * g.lineHeight, WithPage(footer, page));
        }
        device.SetAlignment(DeviceAlignment(Alignment));
        for (int i = 0; i < g.linesPerPage && next < lines.size(); ++i, ++next) {
            print(g.bodyX, y, lines[next]);
            y += g.lineHeight;
        }
    }
}

}  // namespace harbex::controls
