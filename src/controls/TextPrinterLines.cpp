// What the text printer does to the text before it reaches the page: tabs,
// the word wrap and the header and footer macros.
#include "common/AnsiCase.h"
#include "common/Errors.h"
#include "controls/TextPrinter.h"

namespace harbex::controls {
namespace {

// A break lies just before a space or just after a hyphen; n is the length
// of the prefix that ends there.
bool IsBreak(const std::string& text, std::size_t n) {
    if (n == 0 || n >= text.size()) return false;
    return text[n] == ' ' || text[n - 1] == '-';
}

int Width(platform::PrinterDevice& device, const std::string& text) {
    const int width = device.TextWidth(text);
    if (width < 0) throw EHarbex("The printer failed: the text could not be measured", ErrorKind::Printer);
    return width;
}

// The longest prefix ending at a break that fits width; 0 when none does.
// The search starts at the estimate and walks from break to break.
std::size_t FittingBreak(platform::PrinterDevice& device, const std::string& text, int width, int textWidth) {
    const auto fits = [&](std::size_t n) { return Width(device, text.substr(0, n)) <= width; };
    std::size_t estimate =
        std::max<std::size_t>(1, std::size_t(double(text.size()) * double(width) / double(textWidth)));
    estimate = std::min(estimate, text.size() - 1);
    std::size_t at = estimate;
    while (at > 0 && !IsBreak(text, at)) --at;
    if (at == 0) {
        at = estimate + 1;
        while (at < text.size() && !IsBreak(text, at)) ++at;
        if (at >= text.size()) return 0;
    }
    if (fits(at)) {
        for (std::size_t next = at + 1; next < text.size(); ++next) {
            if (!IsBreak(text, next)) continue;
            if (!fits(next)) break;
            at = next;
        }
        return at;
    }
    while (at > 0) {
        do --at;
        while (at > 0 && !IsBreak(text, at));
        if (at > 0 && fits(at)) return at;
    }
    return 0;
}

}  // namespace

std::string TTextPrinter::ExpandTabs(const std::string& line) const {
    std::string out;
    for (char c : line) {
        if (c != '\t') {
            out += c;
            continue;
        }
        // The tab's own position, counted from 1, in the text as expanded so far.
        const std::size_t position = out.size() + 1;
        out.append(TabSize - (position - 1) % TabSize, ' ');
    }
    return out;
}

std::vector<std::string> TTextPrinter::Wrap(platform::PrinterDevice& device, const std::string& line, int width) const {
    std::vector<std::string> out;
    std::string text = line;
    bool cut = false;
    for (int textWidth = Width(device, text); textWidth > width; textWidth = Width(device, text)) {
        std::size_t n = FittingBreak(device, text, width, textWidth);
        if (n == 0) {
            // Not even the first word fits: it goes alone, past the margin.
            const std::size_t space = text.find(' ');
            const std::size_t hyphen = text.find('-');
            if (hyphen != std::string::npos && (space == std::string::npos || hyphen < space)) n = hyphen + 1;
            else n = space == std::string::npos ? text.size() : space;
        }
        out.push_back(text.substr(0, n));
        text.erase(0, n);
        if (!text.empty() && text[0] == ' ') text.erase(0, 1);
        cut = true;
        if (text.empty()) break;
    }
    if (!cut || !text.empty()) out.push_back(text);
    return out;
}

std::string TTextPrinter::ExpandMacros(const std::string& text, int pages, const std::string& documentName) const {
    platform::System& system = platform_.Sys();
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '%' || i + 1 >= text.size()) {
            out += text[i++];
            continue;
        }
        const char macro = AnsiUpperChar(text[i + 1]);
        const char third = i + 2 < text.size() ? AnsiUpperChar(text[i + 2]) : '\0';
        if (macro == '%') {
            out += '%';
        } else if (macro == 'D') {
            out += system.FormatShortDate(system.LocalNow());
        } else if (macro == 'T') {
            out += system.FormatShortTime(system.LocalNow());
        } else if (macro == 'N') {
            out += std::to_string(pages);
        } else if (macro == 'P') {
            out += kPageMark;
        } else if (macro == 'F' && (third == 'D' || third == 'T' || third == 'N')) {
            if (third == 'D') out += system.FormatShortDate(documentTime_);
            if (third == 'T') out += system.FormatShortTime(documentTime_);
            if (third == 'N') out += documentName;
            i += 3;
            continue;
        } else {
            out.append(text, i, 2);
        }
        i += 2;
    }
    return out;
}

}  // namespace harbex::controls
