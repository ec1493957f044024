/*
 * Runs real Windows message boxes. MessageBox blocks its thread until a button is pressed, so each
 * test first starts a probe on a second thread, which finds the box, notes its texts and presses
 * the button.
 */
#include <gtest/gtest.h>

#include <future>

#include "platform/win32/Win32Platform.h"
#include "platform/win32/probe/Win32Probe.h"

namespace harbex::platform::win32 {
namespace {

// One set of buttons, the one the probe presses, and the answer MessageBox must return for it.
struct BoxCase {
    MsgButtons buttons;
    probe::BoxButton pressed;
    MsgAnswer expected;
};

TEST(DialogsTest, MessageBoxShowsItsTextsAndReturnsThePressedButton) {
    auto platform = CreateWin32Platform();
    const BoxCase cases[] = {
        {MsgButtons::Ok, probe::BoxButton::Ok, MsgAnswer::Ok},
        {MsgButtons::OkCancel, probe::BoxButton::Cancel, MsgAnswer::Cancel},
        {MsgButtons::YesNo, probe::BoxButton::No, MsgAnswer::No},
        {MsgButtons::YesNoCancel, probe::BoxButton::Yes, MsgAnswer::Yes},
        {MsgButtons::RetryCancel, probe::BoxButton::Retry, MsgAnswer::Retry},
    };
    for (const BoxCase& c : cases) {
        // Must start before MessageBox is called, since nothing after that call runs until the box
        // is closed.
        auto answer = std::async(std::launch::async, [&] { return probe::AnswerMessageBox(c.pressed, 10000); });
        MessageBoxSpec box;
        box.text = "Continue with the next phase?";
        box.caption = "Harbex Setup";
        box.buttons = c.buttons;
        box.icon = MsgIcon::Question;
        EXPECT_EQ(platform->Dialog().MessageBox(box), c.expected);
        auto shown = answer.get();
        // Checked before the texts are read, because the probe's result may be empty.
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->caption, "Harbex Setup");
        EXPECT_EQ(shown->text, "Continue with the next phase?");
    }
}

TEST(DialogsTest, EmptyCaptionLeavesTheSystemsDefaultTitle) {
    auto platform = CreateWin32Platform();
    auto answer = std::async(std::launch::async, [] { return probe::AnswerMessageBox(probe::BoxButton::Ok, 10000); });
    MessageBoxSpec box;
    box.text = "No caption given";
    platform->Dialog().MessageBox(box);
    auto shown = answer.get();
    ASSERT_TRUE(shown);
    // The wording belongs to the system, so the test asks only for some title.
    EXPECT_FALSE(shown->caption.empty());
}

}  // namespace
}  // namespace harbex::platform::win32
