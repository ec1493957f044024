// Prints a list of text lines on the default printer as one job: tabs
// expanded, long lines wrapped at spaces and hyphens, pages filled between
// the margins, with an optional header and footer whose macros give the
// date, the time, the page and the page count.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/DayNumbers.h"
#include "platform/Platform.h"
#include "ui/Application.h"
#include "ui/Font.h"

namespace harbex::controls {

enum class TTextAlignment { txaLeftJustify, txaCenter, txaRightJustify, txaFull };  // txaFull prints as left
enum class TLineSpacing { lsSingleSpace, lsSingleAndAHalf, lsDoubleSpace };

class TTextPrinter {
public:
    TTextPrinter(const ui::TApplication& app, platform::Platform& platform);

    TTextAlignment Alignment = TTextAlignment::txaLeftJustify;
    std::string Header;
    std::string Footer;
    TTextAlignment HeaderAlign = TTextAlignment::txaCenter;
    TTextAlignment FooterAlign = TTextAlignment::txaCenter;
    TLineSpacing LineSpacing = TLineSpacing::lsSingleSpace;
    // Inches from the paper's edges.
    float MarginLeft = 1.0f;
    float MarginTop = 1.0f;
    float MarginRight = 1.0f;
    float MarginBottom = 1.0f;
    std::uint8_t TabSize = 8;
    bool WordWrap = true;
    // Asked once the page count is known; setting abort drops the job.
    std::function<void(bool& abort, int pages)> OnConfirm;

    const ui::TFont& Font() const { return font_; }
    void SetFont(const ui::TFont& font) { font_ = font; }
    bool Aborted() const { return aborted_; }
    // The moment the printer was made; the %FD and %FT macros show it.
    const CalendarDateTime& DocumentTime() const { return documentTime_; }
    void SetDocumentTime(const CalendarDateTime& time) { documentTime_ = time; }

    // Prints lines as one job titled after the application and documentName.
    // Throws EHarbex (kind Printer) "No printer found" and "Cannot print
    // empty text" before any job, a clear error for settings that leave no
    // line on a page, EAbort when OnConfirm drops the job, and whatever
    // fails while the job runs, after aborting it.
    void PrintLines(const std::vector<std::string>& lines, const std::string& documentName);

    // The steps of a job, for the tests of their rules.
    std::string ExpandTabs(const std::string& line) const;
    // Header and footer macros, expanded once per job; the page number is
    // left as kPageMark for each page.
    std::string ExpandMacros(const std::string& text, int pages, const std::string& documentName) const;
    static constexpr char kPageMark = '\x01';

private:
    struct Geometry;
    Geometry Measure(platform::PrinterDevice& device) const;
    std::vector<std::string> Wrap(platform::PrinterDevice& device, const std::string& line, int width) const;
    void PrintPages(platform::PrinterDevice& device, const Geometry& g, const std::vector<std::string>& lines,
                    int pages, const std::string& documentName);

    const ui::TApplication& app_;
    platform::Platform& platform_;
    ui::TFont font_;
    bool aborted_ = false;
    CalendarDateTime documentTime_;
};

}  // namespace harbex::controls
