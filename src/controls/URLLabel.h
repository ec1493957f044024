// A label that works like a hyperlink: hand cursor, a colour while the
// mouse is over it and another while a button is held on it, and the
// shell's "open" on its address when the button is released over it.
#pragma once

#include <string>

#include "platform/Shell.h"
#include "ui/Label.h"

namespace harbex::controls {

class TURLLabel : public ui::TLabel {
public:
    TURLLabel(ui::TForm& parent, platform::Shell& shell);

    ui::TColor ColorMoveOver() const { return colorMoveOver_; }
    void SetColorMoveOver(ui::TColor color) { colorMoveOver_ = color; }
    ui::TColor ColorClick() const { return colorClick_; }
    void SetColorClick(ui::TColor color) { colorClick_ = color; }
    // What is opened; the caption is opened when it is empty.
    const std::string& URL() const { return url_; }
    void SetURL(std::string url) { url_ = std::move(url); }

    bool Pressed() const { return pressed_; }
    ui::TColor SavedColor() const { return savedColor_; }

    // Any button: these take the mouse over, so OnMouseDown and OnMouseUp
    // are not raised; OnClick is.
    void DoMouseDown(ui::TMouseButton button, ui::TShiftState shift, int x, int y) override;
    void DoMouseUp(ui::TMouseButton button, ui::TShiftState shift, int x, int y) override;
    void DoMouseEnter() override;
    void DoMouseLeave() override;

private:
    platform::Shell& shell_;
    ui::TColor colorMoveOver_ = 0xFF0000;  // blue
    ui::TColor colorClick_ = 0x0000FF;     // red
    std::string url_ = "http://www.ulverin.com/harbex/";
    ui::TColor savedColor_ = 0;
    bool saved_ = false;
    bool pressed_ = false;
};

}  // namespace harbex::controls
