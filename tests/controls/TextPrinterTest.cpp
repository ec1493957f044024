// The text printer on the fake printer: geometry, pitch, tabs, the word
// wrap, pages with header and footer, macros, and the failures before and
// during a job.
#include "controls/TextPrinter.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "common/Errors.h"
#include "platform/fake/FakePlatform.h"
#include "ui/Application.h"
#include "ui/headless/HeadlessBackend.h"

namespace harbex::controls::testing {
namespace {

using platform::fake::FakePrinters;

// Each test sets the sheet, the metrics and the printer's options first, then calls PrintLines and
// reads back what the fake printer recorded. The fake keeps its calls from one job to the next, so
// a test that prints twice clears them in between.
class TextPrinterTest : public ::testing::Test {
protected:
    // A 10 × 10 inch sheet at 100 dpi printed to its edges; one-inch
    // margins leave 800 pixels, 80 characters of 10, and 66 lines of 12.
    TextPrinterTest() : app(backend), printer(app, fake) {
        app.SetTitle("Example Setup");
        Printers().page = {100, 100, 1000, 1000, 0, 0};
        Printers().charWidth = 10;
        Printers().metrics = {10, 2};
    }
    FakePrinters& Printers() { return fake.Printing(); }
    // Pages count from 1, and 0 stands for all of them. Header and footer texts are returned too,
    // ahead of the body lines of their page.
    std::vector<std::string> BodyTexts(int page = 0) {
        std::vector<std::string> texts;
        for (const auto& call : Printers().Texts())
            if (page == 0 || call.page == page) texts.push_back(call.text);
        return texts;
    }
    static std::vector<std::string> Numbered(int count) {
        std::vector<std::string> lines;
        for (int i = 1; i <= count; ++i) lines.push_back("line " + std::to_string(i));
        return lines;
    }

    // The order of these members matters: app is built on backend, and printer on app and fake, so
    // each must be declared after what it uses. Destruction runs the other way round.
    platform::fake::FakePlatform fake;
    ui::headless::HeadlessBackend backend;
    ui::TApplication app;
    TTextPrinter printer;
};

// The font has to reach the printer before the job begins. The title joins application and
// document name with " - ", and the separator stays when the document name is empty, as here.
TEST_F(TextPrinterTest, AJobIsTitledAfterTheApplicationAndKeepsTheFontsPointSize) {
    ui::TFont font;
    font.name = "Arial";
    font.size = 10;
    printer.SetFont(font);
    printer.PrintLines({"one", "two"}, "");
    ASSERT_FALSE(Printers().calls.empty());
    EXPECT_EQ(Printers().calls[0].what, "font");
    ASSERT_EQ(Printers().fonts.size(), 1u);
    EXPECT_EQ(Printers().fonts[0].name, "Arial");
    EXPECT_EQ(Printers().fonts[0].points, 10);
    auto begin =
        std::find_if(Printers().calls.begin(), Printers().calls.end(), [](const auto& c) { return c.what == "begin"; });
    ASSERT_NE(begin, Printers().calls.end());
    EXPECT_EQ(begin->text, "Example Setup - ");
    auto texts = Printers().Texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].x, 100);
    EXPECT_EQ(texts[0].y, 100);
    EXPECT_EQ(texts[1].y, 112);
    EXPECT_TRUE(Printers().Ended());
    EXPECT_FALSE(Printers().Aborted());
}

// The three fractions are exact in binary, so at 100 dpi they give true halves and really test the
// rounding. The left margin of 12 less the offset of 2 puts the body at x = 10; a margin smaller
// than the offset stops at 0 instead of going negative.
TEST_F(TextPrinterTest, MarginsRoundHalvesToEvenAndLoseThePrintableAreasOffset) {
    Printers().page.offsetX = 2;
    Printers().page.offsetY = 40;
    printer.MarginLeft = 0.125f;   // 12.5 pixels: 12
    printer.MarginTop = 0.375f;    // 37.5 pixels: 38, less the offset of 40: 0
    printer.MarginRight = 0.625f;  // 62.5 pixels: 62
    printer.Footer = "end";
    printer.FooterAlign = TTextAlignment::txaRightJustify;
    printer.Header = "top";
    printer.PrintLines({"body"}, "");
    auto texts = Printers().Texts();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].text, "top");
    EXPECT_EQ(texts[0].alignment, platform::PrintAlignment::Center);
    // The header is centred between the margins, not on the sheet: 10 + 928 / 2 = 474.
    EXPECT_EQ(texts[0].x, 10 + (1000 - 10 - 62) / 2);
    EXPECT_EQ(texts[0].y, 0);
    // The footer ends at the right margin.
    EXPECT_EQ(texts[1].text, "end");
    EXPECT_EQ(texts[1].alignment, platform::PrintAlignment::Right);
    EXPECT_EQ(texts[1].x, 1000 - 62);
    EXPECT_EQ(texts[2].text, "body");
    EXPECT_EQ(texts[2].x, 10);
    // The header takes two lines of 12 from the top at 0, so the body starts at 24.
    EXPECT_EQ(texts[2].y, 24);
}

struct PitchCase {
    const char* name;
    TLineSpacing spacing;
    platform::PrintTextMetrics metrics;
    int pitch;
};

class PitchTest : public TextPrinterTest, public ::testing::WithParamInterface<PitchCase> {};

TEST_P(PitchTest, LinesAreSpacedByTheFontsHeightAndLeading) {
    printer.LineSpacing = GetParam().spacing;
    Printers().metrics = GetParam().metrics;
    printer.PrintLines({"a", "b"}, "");
    auto texts = Printers().Texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[1].y - texts[0].y, GetParam().pitch);
}

// The pitch is height plus leading, times the spacing: 10 + 2 = 12 for single, 15 * 2 = 30 for
// double. One and a half times 15 is 22.5, which must come out as 22 whole pixels.
INSTANTIATE_TEST_SUITE_P(Cases, PitchTest,
                         ::testing::Values(PitchCase{"Single", TLineSpacing::lsSingleSpace, {10, 2}, 12},
                                           PitchCase{"OneAndAHalf", TLineSpacing::lsSingleAndAHalf, {13, 2}, 22},
                                           PitchCase{"Double", TLineSpacing::lsDoubleSpace, {13, 2}, 30}),
                         [](const auto& info) { return std::string(info.param.name); });

// Positions count from 1. A tab that already stands at a stop still advances a full tab size,
// which is why eight characters are followed by eight spaces.
TEST_F(TextPrinterTest, TabsReachTheNextStop) {
    EXPECT_EQ(printer.ExpandTabs("abc\tx"), "abc     x");               // at position 4: five spaces
    EXPECT_EQ(printer.ExpandTabs("12345678\tx"), "12345678        x");  // at 9: eight
    EXPECT_EQ(printer.ExpandTabs("\t\tx"), std::string(16, ' ') + "x");
    printer.TabSize = 3;
    EXPECT_EQ(printer.ExpandTabs("a\tb\t"), "a  b  ");
}

struct WrapCase {
    const char* name;
    std::string line;
    std::vector<std::string> printed;
};

class WrapTest : public TextPrinterTest, public ::testing::WithParamInterface<WrapCase> {};

TEST_P(WrapTest, LongLinesBreakBeforeASpaceOrAfterAHyphen) {
    printer.PrintLines({GetParam().line}, "");
    EXPECT_EQ(BodyTexts(), GetParam().printed);
}

// Five characters short of the 80 that fit, so the few characters after it decide where the line
// breaks.
const std::string k75(75, 'a');

// The space at a break is dropped and a hyphen stays on the upper line: 75 + " four" is exactly 80
// and fits, and " we-" ends at 79. A first word wider than the line is printed whole, as it has no
// earlier break. In ManyLines each of the two breaks uses up one space: 80 + 1 + 80 + 1 + 38 =
// 200.
INSTANTIATE_TEST_SUITE_P(
    Cases, WrapTest,
    ::testing::Values(
        WrapCase{"Fits", std::string(80, 'a'), {std::string(80, 'a')}},
        WrapCase{"OneWordTooLong", k75 + " four five", {k75 + " four", "five"}},
        WrapCase{"FirstWordAloneOverTheMargin", std::string(90, 'x') + " tail", {std::string(90, 'x'), "tail"}},
        WrapCase{"AfterAHyphen", k75 + " we-known", {k75 + " we-", "known"}},
        WrapCase{"OverlongHyphenatedFirstWord", std::string(85, 'x') + "-y z", {std::string(85, 'x') + "-", "y z"}},
        WrapCase{"EmptyLine", "", {""}},
        WrapCase{"CutsThatUseItUp",
                 std::string(80, 'a') + " " + std::string(80, 'b'),
                 {std::string(80, 'a'), std::string(80, 'b')}},
        WrapCase{
            "ManyLines", std::string(200, ' '), {std::string(80, ' '), std::string(80, ' '), std::string(38, ' ')}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextPrinterTest, AParagraphWrapsIntoLinesThatFitAndLoseOnlyTheSpacesAtTheBreaks) {
    std::string paragraph;
    // The word lengths run through 1 to 11 and the words hold no hyphen, so no word is too long
    // for a line and every break falls on a space. Joining the lines with single spaces must then
    // give the paragraph back.
    for (int i = 0; i < 120; ++i) paragraph += (i ? " " : "") + std::string(1 + (i * 7) % 11, char('a' + i % 26));
    printer.PrintLines({paragraph}, "");
    std::string joined;
    for (const std::string& line : BodyTexts()) {
        EXPECT_LE(line.size(), 80u) << line;
        joined += (joined.empty() ? "" : " ") + line;
    }
    EXPECT_EQ(joined, paragraph);
    EXPECT_GT(BodyTexts().size(), 5u);
}

TEST_F(TextPrinterTest, AHeaderAndAFooterTakeFourBodyLinesAPageAndCarryThePageNumber) {
    printer.PrintLines(Numbered(130), "");
    EXPECT_EQ(BodyTexts(1).size(), 66u);
    EXPECT_EQ(BodyTexts(2).size(), 64u);

    Printers().calls.clear();
    printer.Header = "Page %P of %N";
    printer.Footer = "100%% %fn";
    printer.PrintLines(Numbered(130), "Licence");
    auto page2 = BodyTexts(2);
    ASSERT_EQ(page2.size(), 62u + 2u);
    EXPECT_EQ(page2[0], "Page 2 of 3");
    EXPECT_EQ(page2[1], "100% Licence");
    EXPECT_EQ(page2[2], "line 63");
    EXPECT_EQ(BodyTexts(3).size(), 6u + 2u);
    // The header's two lines, then the body; the footer one empty line
    // below the last possible body line.
    auto texts = Printers().Texts();
    EXPECT_EQ(texts[0].y, 100);
    EXPECT_EQ(texts[2].y, 124);
    // The last of the 62 body lines stands at 124 + 61 * 12 = 856, the empty line at 868 and the
    // footer at 880.
    EXPECT_EQ(texts[1].y, 124 + 63 * 12);
}

// A page is started only when another line needs it. Breaking as soon as a page is full would
// report 2 pages for 64 lines and spoil %N and the number given to OnConfirm.
TEST_F(TextPrinterTest, ATextThatExactlyFillsItsLastPageCountsNoPageMore) {
    int confirmed = 0;
    printer.OnConfirm = [&](bool&, int pages) { confirmed = pages; };
    printer.Header = "%P/%N";
    // 64 body lines a page under the header, without a footer.
    for (int count : {64, 128}) {
        SCOPED_TRACE(count);
        Printers().calls.clear();
        printer.PrintLines(Numbered(count), "");
        const int pages = count / 64;
        EXPECT_EQ(confirmed, pages);
        const auto newPages = std::count_if(Printers().calls.begin(), Printers().calls.end(),
                                            [](const auto& c) { return c.what == "page"; });
        // The first page comes with the start of the job, so only the later ones are recorded as
        // "page" calls.
        EXPECT_EQ(newPages, pages - 1);
        auto last = BodyTexts(pages);
        ASSERT_EQ(last.size(), 65u);
        EXPECT_EQ(last.front(), std::to_string(pages) + "/" + std::to_string(pages));
        EXPECT_EQ(last.back(), "line " + std::to_string(count));
        EXPECT_TRUE(Printers().Ended());
    }
}

// The line has 5 + 19 * 5 = 100 characters, 20 more than fit. Tabs are expanded even with the wrap
// switched off.
TEST_F(TextPrinterTest, WithoutWordWrapALongLineIsPrintedWholeForTheDeviceToCut) {
    printer.WordWrap = false;
    std::string longLine;  // 1000 pixels in a text area of 800
    for (int i = 0; i < 20; ++i) longLine += i ? " word" : "words";
    printer.PrintLines({longLine, "a\tb"}, "");
    EXPECT_EQ(BodyTexts(), (std::vector<std::string>{longLine, "a       b"}));
}

// The recorded x is the point the device aligns to, not the left edge of the text, so both lines
// share it whatever their width. The centre is 100 + 800 / 2 = 500.
TEST_F(TextPrinterTest, BodyLinesStandAtTheReferencePointOfTheirAlignment) {
    using platform::PrintAlignment;
    struct Case {
        TTextAlignment alignment;
        int x;
        PrintAlignment device;
    } cases[] = {
        {TTextAlignment::txaLeftJustify, 100, PrintAlignment::Left},
        {TTextAlignment::txaCenter, 500, PrintAlignment::Center},
        {TTextAlignment::txaRightJustify, 900, PrintAlignment::Right},
        {TTextAlignment::txaFull, 100, PrintAlignment::Left},  // printed as left
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.alignment));
        Printers().calls.clear();
        printer.Alignment = c.alignment;
        printer.PrintLines({"one", "two words"}, "");
        auto texts = Printers().Texts();
        ASSERT_EQ(texts.size(), 2u);
        for (const auto& text : texts) {
            EXPECT_EQ(text.x, c.x);
            EXPECT_EQ(text.alignment, c.device);
        }
    }
}

// %D and %T read the clock, %FD and %FT the document's time. Dates are written day first and
// unpadded, times padded. What "%%" yields is not read again, so "100%%P" keeps its P, and unknown
// or incomplete macros stay as they are.
TEST_F(TextPrinterTest, MacrosAreExpandedOnceInEitherCase) {
    fake.Sys().now = {{2026, 12, 21}, 9, 30, 0};
    printer.SetDocumentTime({{2026, 1, 2}, 8, 5, 0});
    // The page number differs from page to page, so %P becomes only a mark here, while the page
    // count is already filled in.
    const std::string page(1, TTextPrinter::kPageMark);
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"100%%", "100%"},          {"%D %t", "21/12/2026 09:30"},
        {"%N pages", "3 pages"},    {"%FD %ft %fN", "2/1/2026 08:05 Notes"},
        {"%P/%n", page + "/3"},     {"100%%P", "100%P"},
        {"%x and %F", "%x and %F"}, {"50%", "50%"},
    };
    for (const auto& [text, expanded] : cases) EXPECT_EQ(printer.ExpandMacros(text, 3, "Notes"), expanded) << text;
}

// The exceptions are caught by hand to compare their texts. The empty list is tried while a
// printer is still present, so that only the missing lines can be the cause.
TEST_F(TextPrinterTest, NoPrinterAndNoLinesFailBeforeAnyJob) {
    try {
        printer.PrintLines({}, "");
        FAIL() << "an empty list printed";
    } catch (const EHarbex& e) {
        EXPECT_STREQ(e.what(), "Cannot print empty text");
    }
    Printers().present = false;
    try {
        printer.PrintLines({"text"}, "");
        FAIL() << "printed without a printer";
    } catch (const EHarbex& e) {
        EXPECT_STREQ(e.what(), "No printer found");
        EXPECT_EQ(e.Kind(), ErrorKind::Printer);
    }
    for (const auto& call : Printers().calls) EXPECT_NE(call.what, "begin");
}

// Each case spoils the settings in one way. Two margins of 5 inches use up the 10-inch sheet, and
// a font of 900 is taller than the 800 pixels between the margins.
TEST_F(TextPrinterTest, SettingsThatLeaveNoLineAreRefusedBeforeTheJob) {
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"tab size 0", [&] { printer.TabSize = 0; }},
        {"margins over the page", [&] { printer.MarginTop = printer.MarginBottom = 5.0f; }},
        {"margins over the width", [&] { printer.MarginLeft = printer.MarginRight = 5.0f; }},
        {"a font taller than the page",
         [&] {
             Printers().metrics = {900, 0};
         }},
        {"header and footer fill the page",
         [&] {
             Printers().metrics = {150, 0};  // 4 lines, all of them taken
             printer.Header = printer.Footer = "x";
             // Needed for the case: 700 pixels hold 4 lines of 150, two each for header and
             // footer. With the usual margin there would be 5, leaving one for the body.
             printer.MarginBottom = 2.0f;
         }},
    };
    for (const auto& [name, set] : cases) {
        // All settings are restored first, or a case could be refused because of what the one
        // before it left behind.
        printer.TabSize = 8;
        printer.MarginLeft = printer.MarginTop = printer.MarginRight = printer.MarginBottom = 1.0f;
        printer.Header = printer.Footer = "";
        Printers().metrics = {10, 2};
        Printers().calls.clear();
        set();
        EXPECT_THROW(printer.PrintLines({"text"}, ""), EHarbex) << name;
        for (const auto& call : Printers().calls) EXPECT_NE(call.what, "begin") << name;
    }
}

// 70 lines at 66 a page make 2 pages. The handler is asked after the count but before any text is
// printed, and its refusal surfaces as EAbort, not as EHarbex.
TEST_F(TextPrinterTest, OnConfirmCanDropTheJobOnceThePagesAreCounted) {
    int asked = -1;
    printer.OnConfirm = [&](bool& abort, int pages) {
        asked = pages;
        abort = true;
    };
    EXPECT_THROW(printer.PrintLines(Numbered(70), ""), EAbort);
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(printer.Aborted());
    EXPECT_TRUE(Printers().Aborted());
    EXPECT_FALSE(Printers().Ended());
    EXPECT_TRUE(Printers().Texts().empty());
}

// 70 lines reach a second page, which failPage needs. A job whose end call fails counts as
// aborted, not as ended. The same printer object runs all three rounds, so a failed job must not
// keep the next from starting.
TEST_F(TextPrinterTest, AFailureDuringTheJobAbortsItAndIsPassedOn) {
    for (const char* failing : {"text", "page", "end"}) {
        Printers().calls.clear();
        Printers().failCall = failing;
        Printers().failPage = 2;
        EXPECT_THROW(printer.PrintLines(Numbered(70), ""), EHarbex) << failing;
        EXPECT_TRUE(Printers().Aborted()) << failing;
        EXPECT_FALSE(Printers().Ended()) << failing;
    }
}

}  // namespace
}  // namespace harbex::controls::testing
