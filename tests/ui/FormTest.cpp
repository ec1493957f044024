/*
 * Drives a form and its controls through the headless backend: keys, clicks, pointer moves and
 * typed text go in there, and focus, hints, paints and logged clicks are read back. The fixture
 * builds five buttons and shows the form, so a test starts with the first button focused and also
 * the default. Handlers append to one shared log, whose order shows which button was pressed.
 * Posted work waits until Run or RunPosted is called, so tests of it run the queue themselves.
 */
#include <gtest/gtest.h>

#include "KitFixture.h"
#include "common/Errors.h"
#include "ui/Button.h"
#include "ui/Edit.h"
#include "ui/Label.h"

namespace harbex::ui::test {
namespace {

// The welcome screen's button stack with one click log.
class FormTest : public KitTest {
protected:
    FormTest() {
        const char* names[] = {"BtnInstall", "BtnReadme", "BtnComponents", "BtnAdvanced", "BtnExit"};
        for (int i = 0; i < 5; ++i) {
            auto& button = form.Add<TButton>();
            button.SetName(names[i]);
            // The tops run from 126 to 266 in steps of 35, leaving gaps of 6. The last button ends
            // at 295, inside the client height of 302.
            button.SetBounds(49, 126 + 35 * i, 200, 29);
            button.SetTabOrder(i);
            // The handler outlives the loop, so it holds its own copy of the name.
            button.OnClick = [this, name = std::string(names[i])] { clicks.push_back(name); };
            buttons.push_back(&button);
        }
        buttons[0]->SetDefault(true);
        app.Run(form);  // shows the form; nothing is posted, so the loop returns
    }

    // The index is the order of creation, from 0 for BtnInstall to 4 for BtnExit. It stays the
    // same when a test changes the tab order.
    std::vector<TButton*> buttons;
    std::vector<std::string> clicks;
};

TEST_F(FormTest, OuterSizeAddsTheFrameOnlyWithABorder) {
    // The client area is 511 by 302, so the frame adds 6 to the width and 25 to the height.
    EXPECT_EQ(form.Width(), 517);
    EXPECT_EQ(form.Height(), 327);
    form.SetBorderStyle(TBorderStyle::None);
    EXPECT_EQ(form.Width(), 511);
    // Without a border the bounds go entirely to the client area, so its width is the full 1024.
    form.SetBounds(0, 0, 1024, 768);
    EXPECT_EQ(form.ClientWidth(), 1024);
}

TEST_F(FormTest, EnterPressesTheFocusedButtonElseTheDefault) {
    backend.PressKey(form, keys::Return);  // shown, the form focused its first tab stop
    backend.PressKey(form, keys::Tab);     // BtnReadme
    backend.PressKey(form, keys::Return);
    EXPECT_EQ(clicks, (std::vector<std::string>{"BtnInstall", "BtnReadme"}));
}

TEST_F(FormTest, HiddenOrDisabledButtonsAreNotPressed) {
    // This button is both focused and the default. While it is hidden or disabled, Enter must not
    // press it and must not fall through to another button either: the log is still empty after
    // the Escape below.
    buttons[0]->Hide();
    backend.PressKey(form, keys::Return);
    buttons[0]->Show();
    buttons[0]->SetEnabled(false);
    backend.PressKey(form, keys::Return);
    EXPECT_FALSE(backend.Click(*buttons[0]));
    buttons[4]->SetCancel(true);
    buttons[4]->Hide();
    backend.PressKey(form, keys::Escape);
    EXPECT_TRUE(clicks.empty());
    buttons[4]->Show();
    backend.PressKey(form, keys::Escape);
    EXPECT_EQ(clicks, std::vector<std::string>{"BtnExit"});
}

TEST_F(FormTest, TabFollowsTabOrderSkipsHiddenAndWraps) {
    buttons[1]->Hide();
    buttons[3]->SetEnabled(false);
    // The stops are now BtnExit, BtnReadme, BtnComponents, BtnAdvanced, BtnInstall. With the
    // second hidden and the fourth disabled three remain, and since the focus starts on
    // BtnInstall, the first Tab already wraps to BtnExit.
    buttons[4]->SetTabOrder(0);
    buttons[0]->SetTabOrder(4);
    std::vector<std::string> visited;
    for (int i = 0; i < 4; ++i) {
        backend.PressKey(form, keys::Tab);
        visited.push_back(backend.FocusedControl(form)->Name());
    }
    EXPECT_EQ(visited, (std::vector<std::string>{"BtnExit", "BtnComponents", "BtnInstall", "BtnExit"}));
    // With the flag set Tab goes backwards, and from the first stop it wraps to the last.
    backend.PressKey(form, keys::Tab, {true});
    EXPECT_EQ(backend.FocusedControl(form)->Name(), "BtnInstall");
}

TEST_F(FormTest, HintIsTheLongPartOfTheControlUnderThePointer) {
    int changes = 0;
    app.OnHint = [&] { ++changes; };
    buttons[0]->SetHint("Install|Installs the product");
    buttons[1]->SetHint("Shows the readme");
    buttons[1]->SetEnabled(false);  // greyed buttons still explain themselves
    backend.MoveMouseOver(*buttons[0]);
    EXPECT_EQ(app.Hint(), "Installs the product");
    backend.MoveMouseOver(*buttons[1]);
    EXPECT_EQ(app.Hint(), "Shows the readme");
    backend.MoveMouseOver(*buttons[2]);
    EXPECT_EQ(app.Hint(), "");
    // This point is on the form itself, beside the buttons. The hint was already empty, so OnHint
    // does not fire again.
    backend.MoveMouse(form, {400, 20});
    EXPECT_EQ(app.MouseControl(), &form);
    backend.MoveMouseOver(*buttons[1]);
    backend.MoveMouseAway(app);
    EXPECT_EQ(app.Hint(), "");
    // The five changes are the two hints, the empty one over the third button, the readme hint
    // again, and the clearing when the pointer leaves.
    EXPECT_EQ(changes, 5);
}

TEST_F(FormTest, EnterAndLeaveFollowThePointer) {
    std::vector<std::string> events;
    auto& label = form.Add<TLabel>();
    label.SetBounds(7, 7, 50, 13);
    label.OnMouseEnter = [&] { events.push_back("enter"); };
    label.OnMouseLeave = [&] { events.push_back("leave"); };
    backend.MoveMouse(form, {10, 10});
    // Still inside the label, so no second enter is reported.
    backend.MoveMouse(form, {12, 10});
    backend.MoveMouse(form, {100, 100});
    EXPECT_EQ(events, (std::vector<std::string>{"enter", "leave"}));
    backend.MoveMouse(form, {10, 10});
    // Freeing the control under the pointer must also clear MouseControl, or the next move would
    // send a leave to a destroyed label. The reference is dead from here on.
    form.Free(label);
    EXPECT_EQ(app.MouseControl(), nullptr);
    backend.MoveMouse(form, {100, 100});  // nothing left to leave
}

TEST_F(FormTest, PostedCloseRunsAfterTheHandlerAndEndsTheLoop) {
    // Starts as true so that the check below also fails if the handler never runs.
    bool closedInsideHandler = true;
    buttons[4]->OnClick = [&] {
        form.PostClose();
        closedInsideHandler = form.Closed();
    };
    backend.Click(*buttons[4]);
    EXPECT_FALSE(closedInsideHandler);
    EXPECT_FALSE(form.Closed());
    // The click only queued the close; running the loop carries it out.
    app.Run(form);
    EXPECT_TRUE(form.Closed());
    EXPECT_FALSE(form.Visible());
    EXPECT_TRUE(app.Terminated());
}

TEST_F(FormTest, PostedCloseOfADestroyedFormDoesNothing) {
    auto other = std::make_unique<TForm>(app);
    other->PostClose();
    // The form goes while its close is still queued, so the queue must not reach it when it runs.
    other.reset();
    backend.RunPosted(app);
    EXPECT_FALSE(form.Closed());
}

TEST_F(FormTest, ErrorsEscapingHandlersAreShownAndAbortIsSilent) {
    buttons[0]->OnClick = [] { throw EHarbex("The disk is full."); };
    buttons[1]->OnClick = [] { throw EAbort(); };
    backend.Click(*buttons[0]);
    backend.Click(*buttons[1]);
    EXPECT_EQ(backend.Errors(), std::vector<std::string>{"The disk is full."});
    std::string seen;
    // Once OnException is set it receives the error in place of the backend, whose list stays at
    // one entry.
    app.OnException = [&](const std::exception& e) { seen = e.what(); };
    backend.Click(*buttons[0]);
    EXPECT_EQ(seen, "The disk is full.");
    EXPECT_EQ(backend.Errors().size(), 1u);
}

TEST_F(FormTest, ControlsOfAHiddenFormTakeNoClicks) {
    form.Close();
    EXPECT_FALSE(buttons[2]->Showing());
    EXPECT_FALSE(backend.Click(*buttons[2]));
    EXPECT_TRUE(clicks.empty());
}

TEST_F(FormTest, CheckBoxTogglesAndReportsEveryChange) {
    auto& check = form.Add<TCheckBox>();
    int clicked = 0;
    check.OnClick = [&] { ++clicked; };
    backend.Click(check);
    EXPECT_TRUE(check.Checked());
    check.SetChecked(false);
    // Already unchecked, so nothing is reported. The two counted calls are the click and the first
    // SetChecked, which shows that changes made from code call OnClick as well.
    check.SetChecked(false);
    EXPECT_EQ(clicked, 2);
}

TEST_F(FormTest, EditTakesTypedTextWithinItsLimits) {
    auto& edit = form.Add<TEdit>();
    int changes = 0;
    edit.OnChange = [&] { ++changes; };
    edit.SetMaxLength(5);
    backend.TypeText(edit, "Company Ltd");
    EXPECT_EQ(edit.Text(), "Compa");
    edit.SetReadOnly(true);
    backend.TypeText(edit, "Other");
    EXPECT_EQ(edit.Text(), "Compa");
    // The five accepted characters arrive as one change, and text refused by a read-only edit
    // causes none.
    EXPECT_EQ(changes, 1);
}

TEST_F(FormTest, MemoKeepsEnterWhenItWantsIt) {
    auto& memo = form.Add<TMemo>();
    memo.SetLines({"first", "", "third"});
    EXPECT_EQ(memo.Text(), "first\r\n\r\nthird");
    EXPECT_EQ(memo.Lines().size(), 3u);
    memo.SetFocus();
    backend.PressKey(form, keys::Return);
    EXPECT_TRUE(clicks.empty());
    // Enter is no longer kept by the memo and goes to the default button, although the memo has
    // the focus.
    memo.SetWantReturns(false);
    backend.PressKey(form, keys::Return);
    EXPECT_EQ(clicks, std::vector<std::string>{"BtnInstall"});
}

TEST_F(FormTest, UpdatePaintsNowAndShowingPaintsOnce) {
    int paints = 0;
    TForm other(app);
    other.OnPaint = [&](TCanvas& canvas) {
        ++paints;
        canvas.FillNoOutline({0, 0, 10, 10}, clBtnFace);
    };
    other.Show();
    other.Update();
    // Show painted once, and Update paints again although nothing was changed in between.
    EXPECT_EQ(paints, 2);
    EXPECT_EQ(backend.PaintCount(other), 2);
    EXPECT_EQ(backend.LastPaint(other).size(), 1u);
}

// The silent session's form: no peers until shown, and nothing asked of it
// meanwhile is lost.
TEST_F(FormTest, AFormMadeOnDemandHasNoWindowsUntilShownAndKeepsWhatItWasAsked) {
    TForm later(app, TWindowCreation::OnDemand);
    auto& first = later.Add<TButton>();
    auto& second = later.Add<TButton>();
    second.SetCaption("Next");
    // There is no window to focus yet, so the request is remembered and met by Show. Update and
    // PaintPending must not create the windows early.
    second.SetFocus();
    later.Update();
    later.PaintPending();
    EXPECT_FALSE(later.HasWindows());
    EXPECT_EQ(backend.PaintCount(later), 0);
    EXPECT_FALSE(second.Focused());

    later.Show();
    EXPECT_TRUE(later.HasWindows());
    EXPECT_EQ(backend.PaintCount(later), 1);
    EXPECT_TRUE(second.Focused());
    EXPECT_NE(first.Handle(), 0u);

    // A handle asked for makes the windows of a form never shown.
    TForm asked(app, TWindowCreation::OnDemand);
    auto& freed = asked.Add<TButton>();
    freed.SetFocus();
    asked.Free(freed);  // the focus it asked for goes with it
    EXPECT_NE(asked.Handle(), 0u);
    EXPECT_TRUE(asked.HasWindows());
    // Having windows is not being shown: nothing is painted.
    EXPECT_EQ(backend.PaintCount(asked), 0);
}

TEST_F(FormTest, AClickOnABackdropBringsItsFrontFormForwardWithoutActivatingIt) {
    TForm backdrop(app), other(app);
    int activations = 0;
    backdrop.OnActivate = [&] { ++activations; };
    // A click on the backdrop is passed on to this form, and the backdrop's own OnActivate stays
    // silent.
    backdrop.SetBackdropOf(&form);
    form.Show();
    backdrop.Show();
    other.Show();
    backend.SetActiveForm(&other);  // another window in front of both
    backend.ClickForm(backdrop);
    EXPECT_EQ(backend.ActiveForm(), &form);
    EXPECT_EQ(activations, 0);
    // A hidden front form is not brought back by it.
    form.Close();
    backend.SetActiveForm(&other);
    backend.ClickForm(backdrop);
    EXPECT_EQ(backend.ActiveForm(), &other);
}

}  // namespace
}  // namespace harbex::ui::test
