#include "controls/URLLabel.h"

#include "ui/Form.h"

namespace harbex::controls {

TURLLabel::TURLLabel(ui::TForm& parent, platform::Shell& shell) : ui::TLabel(parent), shell_(shell) {
    SetCursor(ui::crHandPoint);
    SetCaption("Click me!");
}

void TURLLabel::DoMouseEnter() {
    savedColor_ = Font().color;
    saved_ = true;
    SetFontColor(pressed_ ? colorClick_ : colorMoveOver_);
    ui::TLabel::DoMouseEnter();
}

void TURLLabel::DoMouseLeave() {
    if (saved_) SetFontColor(savedColor_);
    ui::TLabel::DoMouseLeave();
}

void TURLLabel::DoMouseDown(ui::TMouseButton, ui::TShiftState, int, int) {
    // A press without a reported entry (the pointer was already there when
    // the window appeared) still needs the colour to go back to.
    if (!saved_) {
        savedColor_ = Font().color;
        saved_ = true;
    }
    pressed_ = true;
    SetFontColor(colorClick_);
}

void TURLLabel::DoMouseUp(ui::TMouseButton, ui::TShiftState, int x, int y) {
    const bool outside = x < 0 || y < 0 || x > Width() || y > Height();
    const bool open = !outside && pressed_;
    pressed_ = false;
    if (outside) {
        SetFontColor(savedColor_);
        return;
    }
    if (open) {
        shell_.Execute(Form().Handle(), "open", url_.empty() ? Caption() : url_, "", "", platform::ShowCommand::Normal);
    }
    SetFontColor(colorMoveOver_);
}

}  // namespace harbex::controls
