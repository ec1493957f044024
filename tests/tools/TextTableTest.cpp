// The built-in text table and the placeholder rules every text must meet.
#include <gtest/gtest.h>

#include "tools/build/AccessKeys.h"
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
    // The welcome screen appends a sentence to the hints of Install and
    // Components: each hint is a sentence of its own.
    for (int n : {5, 7, 9, 11, 13}) EXPECT_EQ(texts[n].back(), '.') << n << ": " << texts[n];
}

// Every page of the default table has a working key for each caption; a
// project whose texts share a key on a page hears of both texts.
TEST(DefaultTexts, CaptionsShownTogetherHaveDistinctAccessKeys) {
    Project project;
    project.texts = DefaultTexts();
    project.textWhere.assign(project.texts.size(), Where{});
    project.appFolder = "%PROGRAMFILES%\\P";
    project.appCommonFolder = "%COMMONFILES%\\P";
    project.appMenu = "%PROGRAMSMENU%\\P";
    project.identityFlags = 0xFF;
    EXPECT_TRUE(FindAccessKeyClashes(project).empty());

    struct Case {
        int n;
        const char* text;
        const char* warning;  // empty: none
    };
    const Case cases[] = {
        {30, "A&bort", "text 28 \"< &Back\" and text 30 \"A&bort\" share the access key B on the components page"},
        {22,
         "&Name of the company:", "text 20 \"&Name:\" and text 22 \"&Name of the company:\" share the access key N"},
        {12, "&install later",
         "text 4 \"&Install\" and text 12 \"&install later\" share the access key I on the welcome"},
        {12, "Rock && &Roll", "text 6 \"&Readme\" and text 12 \"Rock && &Roll\" share the access key R"},
        {12, "Rock && Roll", ""},
        {48, "&Done", ""},  // the done page and the restart page are not shown together
    };
    for (const auto& c : cases) {
        Project p = project;
        p.texts[c.n] = c.text;
        p.textWhere[c.n] = Where{9, 1};
        Diagnostics diagnostics("p.toml");
        WarnOfAccessKeyClashes(p, diagnostics);
        if (*c.warning == 0) {
            EXPECT_TRUE(diagnostics.Warnings().empty()) << c.text << ": " << diagnostics.Warnings().front();
            continue;
        }
        ASSERT_FALSE(diagnostics.Warnings().empty()) << c.text;
        EXPECT_EQ(diagnostics.Warnings()[0].find(std::string("p.toml:9: warning: ") + c.warning), 0u)
            << diagnostics.Warnings()[0];
    }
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
