// The built-in text table and the placeholder rules every text must meet.
#include <gtest/gtest.h>

#include "tools/build/DefaultTexts.h"

namespace harbex::build {
namespace {

TEST(DefaultTexts, EveryTextMeetsItsOwnRules) {
    const auto& texts = DefaultTexts();
    ASSERT_EQ(texts.size(), static_cast<std::size_t>(kTextCount));
    for (int n = 0; n < kTextCount; ++n) EXPECT_EQ(CheckText(n, texts[n]), "") << n << ": " << texts[n];
    EXPECT_EQ(CheckErrorPromptPair(texts[66], texts[67]), "");
    // Every text that is shown has words; only the unused ones and text 2 may be empty.
    for (int n : {24, 25, 26, 27, 39, 71}) EXPECT_EQ(texts[n], "") << n;
}

TEST(DefaultTexts, PlaceholdersMustMatchTheRoleExactly) {
    struct Case {
        int n;
        const char* text;
        bool accepted;
    };
    const Case cases[] = {
        {37, "Needs %s (%d%% of the free space)", true},
        {37, "Needs %s (%d% of the free space)", false},  // a lone % breaks the format
        {37, "Needs %d of %s", false},
        {72, "File %s is damaged; ask %s.", true},
        {72, "File %s is damaged.", false},
        {50, "Insert disk %d", true},
        {50, "Insert disk %s", false},
        {4, "100% sure", true},  // shown as it stands
        {4, "Install %s", false},
        {59, "Remove %s", true},
        {66, "Setup of %s failed:", true},
        {66, "Failed %d", false},
        {12, "Line\rbreak", false},
    };
    for (const auto& c : cases) EXPECT_EQ(CheckText(c.n, c.text).empty(), c.accepted) << c.n << ": " << c.text;
    EXPECT_NE(CheckErrorPromptPair("Setup of %s failed:", "Continue %s?"), "");
}

}  // namespace
}  // namespace harbex::build
