// A text label. The form draws it; with Transparent the form's background
// shows through.
#pragma once

#include "ui/Control.h"

namespace harbex::ui {

class TLabel : public TControl {
public:
    explicit TLabel(TForm& parent);

    // AutoSize (the default) makes the label as large as its text: with
    // WordWrap the text wraps at the current width first. An empty caption
    // still measures one blank, so an empty label keeps its line height.
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool autoSize);
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool transparent);
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool wordWrap);
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment alignment);
    // When false, "&" is a plain character instead of an accelerator mark.
    bool ShowAccelChar() const { return showAccelChar_; }
    void SetShowAccelChar(bool show);

    // The control that the caption's accelerator key focuses.
    TControl* FocusControl() const { return focusControl_; }
    void SetFocusControl(TControl* control) { focusControl_ = control; }

    // The flags the text is measured and drawn with.
    TextFlags Flags() const;

protected:
    TLabel(TForm& parent, ControlKind kind);
    void AdjustSize() override;

private:
    bool autoSize_ = true;
    bool transparent_ = false;
    bool wordWrap_ = false;
    TAlignment alignment_ = TAlignment::LeftJustify;
    bool showAccelChar_ = true;
    TControl* focusControl_ = nullptr;
};

}  // namespace harbex::ui
