#include "common/AnsiCase.h"
#include "common/Errors.h"
#include "common/FormatText.h"
#include "common/SortedTextList.h"

#include <gtest/gtest.h>

namespace harbex {
namespace {

// Subtracting hex 20, as for a-z, would fail for some letters: 9A goes to 8A, and FF to 9F, not to
// DF, the sharp s.
TEST(AnsiCase, UpperCasesTheCodePagesLetters) {
    // a-z, e acute, o diaeresis, s caron, y diaeresis; sharp s and the division sign stay.
    EXPECT_EQ(AnsiUpperCase("abz\xE9\xF6\x9A\xFF\xDF\xF7"), "ABZ\xC9\xD6\x8A\x9F\xDF\xF7");
    EXPECT_TRUE(AnsiSameText("C:\\Programme\\\xC4nderung", "c:\\PROGRAMME\\\xE4NDERUNG"));
    EXPECT_FALSE(AnsiSameText("abc", "abcd"));
    // By byte value B would come before a; ignoring case puts alpha first. Of two texts that agree
    // up to the shorter one's end, the shorter comes first.
    EXPECT_LT(AnsiCompareText("alpha", "Beta"), 0);
    EXPECT_LT(AnsiCompareText("Beta", "gamma"), 0);
    EXPECT_LT(AnsiCompareText("abc", "ABCD"), 0);
}

TEST(SortedTextList, KeepsOneSpellingPerTextInCaseInsensitiveOrder) {
    SortedTextList list;
    EXPECT_TRUE(list.Add("gamma"));
    EXPECT_TRUE(list.Add("Beta"));
    EXPECT_TRUE(list.Add("alpha"));
    // A text differing only in case is refused, and the first spelling, Beta, stays.
    EXPECT_FALSE(list.Add("BETA"));
    EXPECT_EQ(list.Items(), (std::vector<std::string>{"alpha", "Beta", "gamma"}));
    EXPECT_EQ(list.IndexOf("GAMMA"), 2u);
    std::size_t at = 0;
    EXPECT_FALSE(list.Find("b", at));
    // A failed search still gives the place where the text would go: b falls after alpha and
    // before Beta.
    EXPECT_EQ(at, 1u);
    EXPECT_TRUE(list.Remove("ALPHA"));
    // Two items are left, so 1 is the last valid index.
    EXPECT_THROW(list.At(2), EHarbex);
}

TEST(SortedTextList, MergeAndRemovalWalkBothLists) {
    SortedTextList obsolete, logged;
    for (auto p : {"C:\\App\\a.dll", "C:\\App\\B.dll", "C:\\App\\c.dll", "C:\\App\\old\\x.txt"}) obsolete.Add(p);
    for (auto p : {"c:\\app\\b.DLL", "C:\\App\\new.dll", "C:\\APP\\OLD\\X.TXT"}) logged.Add(p);

    // Merges into a copy, because the removal below needs the obsolete list unchanged.
    SortedTextList merged = obsolete;
    merged.MergeFrom(logged);
    // Two of the three logged paths match by case-insensitive comparison and keep this list's
    // spelling, so 4 + 3 - 2 = 5 remain.
    EXPECT_EQ(merged.Items(), (std::vector<std::string>{"C:\\App\\a.dll", "C:\\App\\B.dll", "C:\\App\\c.dll",
                                                        "C:\\App\\new.dll", "C:\\App\\old\\x.txt"}));
    obsolete.RemoveAllIn(logged);
    EXPECT_EQ(obsolete.Items(), (std::vector<std::string>{"C:\\App\\a.dll", "C:\\App\\c.dll"}));
}

TEST(FormatText, FillsMatchingPlaceholders) {
    EXPECT_EQ(FormatTextWith("Installing %s (%d%%)", "C:\\App\\a.dll", 42), "Installing C:\\App\\a.dll (42%)");
    EXPECT_EQ(FormatText("no placeholders", {}), "no placeholders");
    // Inserted text is not scanned for placeholders, so its percent sign is harmless.
    EXPECT_EQ(FormatTextWith("%s", "100% sure"), "100% sure");
    // Surplus arguments are an error unless the caller passes UnusedArgs::Ignore.
    EXPECT_EQ(FormatText("Done.", {std::string("Product")}, UnusedArgs::Ignore), "Done.");
}

TEST(FormatText, MismatchesAreFormatErrors) {
    struct Case {
        const char* format;
        std::vector<FormatArg> args;
    };
    const Case cases[] = {
        {"%s and %s", {std::string("one")}},           // too few arguments
        {"%s", {std::string("a"), std::string("b")}},  // too many
        {"%d", {std::string("text")}},                 // wrong kind
        {"%s", {std::int64_t(5)}},
        {"%x", {std::int64_t(5)}},  // an unknown placeholder
        {"50%", {}},                // a final percent sign
        {"%-10s", {std::string("a")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        try {
            FormatText(c.format, c.args);
            ADD_FAILURE() << "accepted";
        } catch (const EHarbex& e) {
            EXPECT_EQ(e.Kind(), ErrorKind::Format);
            EXPECT_EQ(e.Message(), std::string("Format '") + c.format + "' invalid or incompatible with argument");
        }
    }
    EXPECT_EQ(CountPlaceholders("%s of %d, 100%%"), 2);
    EXPECT_EQ(CountPlaceholders("100%"), -1);
}

}  // namespace
}  // namespace harbex
