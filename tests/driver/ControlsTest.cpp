/*
 * Checks how selector text from a script picks a control out of a list, how mnemonic marks are
 * stripped and how a control is printed. The lookup cases share one constant page of six controls:
 * each selector is parsed, searched for in that page and compared with an expected position. The
 * remaining tests call a single function with fixed input.
 */
#include "driver/Controls.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace harbex::driver {
namespace {

// Position, size and state flags keep their defaults, which the lookup cases don't need.
ControlInfo Control(const char* cls, int classIndex, int id, const char* text) {
    ControlInfo c;
    c.className = cls;
    c.classIndex = classIndex;
    c.id = id;
    c.text = text;
    return c;
}

// A small wizard page: two buttons with mnemonics, two statics without id.
const std::vector<ControlInfo> kPage = {
    Control("Static", 0, -1, "Welcome"),      Control("Button", 0, 1, "&Next >"),
    Control("Static", 1, -1, "Welcome"),      Control("Button", 1, 2, "Cancel"),
    Control("Edit", 0, 1001, "C:\\Programs"), Control("Static", 2, 1002, "Size [MB]"),
};

struct FindCase {
    const char* selector;
    int expected;  // index into kPage, -1 = none
};

class FindControlTest : public testing::TestWithParam<FindCase> {};

TEST_P(FindControlTest, Finds) {
    const ControlInfo* found = FindControl(kPage, ParseSelector(GetParam().selector));
    if (GetParam().expected < 0) {
        EXPECT_EQ(found, nullptr);
    } else {
        // Compares addresses, so FindControl has to return a pointer into the list it was given,
        // not to a copy.
        EXPECT_EQ(found, &kPage[GetParam().expected]);
    }
}

// The expected number is a position in kPage, not the k in brackets: "class=button[1]" means the
// second button, which is entry 3. In "Size [MB]" the brackets hold no number and stay part of the
// text.
INSTANTIATE_TEST_SUITE_P(
    Selectors, FindControlTest,
    testing::Values(FindCase{"id=1001", 4}, FindCase{"id=-1[1]", 2}, FindCase{"id=7", -1}, FindCase{"class=Button", 1},
                    FindCase{"class=button[1]", 3}, FindCase{"class=Button[2]", -1}, FindCase{"text=Next >", 1},
                    FindCase{"&Next >", 1}, FindCase{"Cancel", 3}, FindCase{"cancel", -1},  // texts compare exactly
                    FindCase{"Welcome[1]", 2}, FindCase{"text=Size [MB]", 5}, FindCase{"C:\\Programs", 4}));

TEST(ParseSelectorTest, RejectsAnIdThatIsNoNumber) { EXPECT_THROW(ParseSelector("id=next"), std::invalid_argument); }

// Single marks vanish, even the one at the very end, and the doubled one leaves one '&'.
TEST(StripMnemonicTest, KeepsDoubledAmpersands) { EXPECT_EQ(StripMnemonic("&Back && forth&"), "Back & forth"); }

TEST(FormatControlTest, ShowsStateWords) {
    ControlInfo c = Control("Button", 1, 2, "&Install");
    c.left = 10, c.top = 20, c.width = 75, c.height = 23;
    c.visible = c.enabled = c.focused = c.defaultButton = true;
    EXPECT_EQ(FormatControl(c), "Button[1] id=2 text=\"&Install\" rect=10,20,75x23 visible enabled focused default");
    c.visible = c.enabled = c.focused = c.defaultButton = false;
    EXPECT_EQ(FormatControl(c), "Button[1] id=2 text=\"&Install\" rect=10,20,75x23 hidden disabled");
}

}  // namespace
}  // namespace harbex::driver
