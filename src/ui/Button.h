// Push buttons, check boxes and radio buttons.
#pragma once

#include "ui/Control.h"
#include "ui/Form.h"
#include "ui/Picture.h"

namespace harbex::ui {

class TButton : public TControl {
public:
    explicit TButton(TForm& parent);

    // Enter presses the default button unless another button has the focus.
    bool Default() const { return default_; }
    void SetDefault(bool isDefault);
    // Escape presses the cancel button.
    bool Cancel() const { return cancel_; }
    void SetCancel(bool isCancel);
    // A picture shown instead of the caption.
    const TPicture& Glyph() const { return glyph_; }
    void SetGlyph(TPicture glyph);
    // Pressing the button ends its modal form with this result, after OnClick.
    TModalResult ModalResult() const { return modalResult_; }
    void SetModalResult(TModalResult result) { modalResult_ = result; }

    bool TabStop() const override { return true; }
    // Presses the button as the keyboard does: OnClick when it is showing and enabled.
    bool Click();
    void DoClick() override;

private:
    bool default_ = false;
    bool cancel_ = false;
    TPicture glyph_;
    TModalResult modalResult_ = TModalResult::None;
};

class TCheckBox : public TControl {
public:
    explicit TCheckBox(TForm& parent);

    bool Checked() const { return checked_; }
    // A caption too long for one line wraps onto the next.
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool wrap);
    // Changing the state in code raises OnClick, as the user's click does.
    void SetChecked(bool checked);
    bool TabStop() const override { return true; }
    // A click toggles the state and then raises OnClick.
    void DoClick() override;

protected:
    TCheckBox(TForm& parent, ControlKind kind);

private:
    bool checked_ = false;
    bool wordWrap_ = false;
};

// One of a group of choices: the radio buttons of one form with the same
// group number. Checking one clears the others of its group (each of
// which raises OnClick); a click only checks.
class TRadioButton : public TCheckBox {
public:
    explicit TRadioButton(TForm& parent, int group = 0);

    int Group() const { return group_; }
    void SetChecked(bool checked);
    void DoClick() override;

private:
    int group_;
};

}  // namespace harbex::ui
