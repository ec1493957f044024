#include <gtest/gtest.h>

#include "KitFixture.h"
#include "ui/Label.h"

namespace harbex::ui::test {
namespace {

class LabelTest : public KitTest {};

struct SizeCase {
    const char* caption;
    int fontSize;
    std::uint8_t style;
    bool showAccel;
    TSize expected;
};

TEST_F(LabelTest, AutoSizeFollowsTextAndFont) {
    // Seven letters give 42 at 8 points, 49 in bold (7 each) and 56 at 10 points (8 each). For two
    // lines the longer one sets the width: "two!" gives 24, with a height of 26.
    const SizeCase cases[] = {
        {"Welcome", 8, 0, true, {42, 13}},
        {"Welcome", 8, fsBold, true, {49, 13}},
        {"Welcome", 10, 0, true, {56, 16}},
        {"", 8, 0, true, {6, 13}},       // an empty label keeps one blank's size
        {"&", 8, 0, true, {6, 13}},      // a lone mark is measured with a blank
        {"A&B", 8, 0, true, {12, 13}},   // accelerator mark hidden
        {"A&&B", 8, 0, true, {18, 13}},  // "&&" shows one "&"
        {"A&B", 8, 0, false, {18, 13}},  // plain character
        {"one\r\ntwo!", 8, 0, true, {24, 26}},
    };
    for (const auto& c : cases) {
        auto& label = form.Add<TLabel>();
        TFont font = label.Font();
        font.size = c.fontSize;
        font.style = c.style;
        label.SetFont(font);
        label.SetShowAccelChar(c.showAccel);
        label.SetCaption(c.caption);
        EXPECT_EQ(label.Width(), c.expected.cx) << '"' << c.caption << "\" " << c.fontSize << "pt";
        EXPECT_EQ(label.Height(), c.expected.cy) << '"' << c.caption << "\" " << c.fontSize << "pt";
    }
}

TEST_F(LabelTest, FixedSizeLabelKeepsItsBounds) {
    auto& hint = form.Add<TLabel>();
    hint.SetAutoSize(false);
    hint.SetWordWrap(true);
    hint.SetBounds(259, 126, 246, 134);
    hint.SetCaption("A rather long text that would need more than one line of the area");
    // The right and bottom edges are 259 + 246 and 126 + 134; the long caption moves neither.
    EXPECT_EQ(hint.BoundsRect(), (TRect{259, 126, 505, 260}));
}

TEST_F(LabelTest, WordWrapBreaksAtBlanksWithinTheWidth) {
    auto& label = form.Add<TLabel>();
    label.SetWordWrap(true);
    // The width must be set before the caption, because wrapping uses it as the limit and
    // auto-sizing then replaces it with that of the widest line.
    label.SetWidth(60);  // ten characters
    label.SetCaption("aaaa bbbb cccc supercalifragilistic");
    // "aaaa bbbb" (54) / "cccc" / the long word on a line of its own
    EXPECT_EQ(label.Height(), 3 * 13);
    EXPECT_EQ(label.Width(), 20 * 6);  // the widest line: the long word
}

TEST_F(LabelTest, FollowsTheFormFontUntilItHasItsOwn) {
    auto& follows = form.Add<TLabel>();
    auto& own = form.Add<TLabel>();
    follows.SetCaption("abc");
    own.SetCaption("abc");
    // Changing only the colour is enough to give the label a font of its own, so the form's later
    // change of size passes it by.
    own.SetFontColor(clBlue);
    TFont big = form.Font();
    big.size = 16;
    form.SetFont(big);
    EXPECT_EQ(follows.Font().size, 16);
    EXPECT_EQ(follows.Width(), 3 * 12);
    EXPECT_EQ(own.Font().size, 8);
    EXPECT_EQ(own.Width(), 3 * 6);
}

TEST_F(LabelTest, RightAlignedAutoSizeKeepsTheRightEdge) {
    auto& label = form.Add<TLabel>();
    label.SetAlignment(TAlignment::RightJustify);
    label.SetCaption("ab");
    label.SetLeft(100);
    // Two characters from 100 end at 112. With six the width is 36, so the left edge has to move
    // back to 76.
    int right = label.Right();
    label.SetCaption("abcdef");
    EXPECT_EQ(label.Right(), right);
    EXPECT_EQ(label.Width(), 36);
}

}  // namespace
}  // namespace harbex::ui::test
