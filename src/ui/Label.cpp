#include "ui/Label.h"

#include "ui/Application.h"
#include "ui/Form.h"

namespace harbex::ui {

TLabel::TLabel(TForm& parent) : TLabel(parent, ControlKind::Label) {}

TLabel::TLabel(TForm& parent, ControlKind kind) : TControl(kind, &parent) { StoreBounds({0, 0, 65, 13}); }

TextFlags TLabel::Flags() const {
    TextFlags flags;
    flags.wordWrap = wordWrap_;
    // The wrap width is the present width, so a label that shrank to its text wraps at the smaller
    // width next time.
    flags.wrapWidth = Width();
    flags.showAccelChar = showAccelChar_;
    return flags;
}

void TLabel::AdjustSize() {
    if (!autoSize_) return;
    std::string text = Caption();
    // A lone "&" counts only as an accelerator mark, so it gets the blank as well.
    if (text.empty() || (showAccelChar_ && text == "&")) text += ' ';
    TSize size = Form().Application().GetBackend().MeasureText(Font(), text, Flags());
    int left = Left();
    // Left 100, width 65 and a measured width of 40 give 100 + 65 - 40 = 125.
    if (alignment_ == TAlignment::RightJustify) left += Width() - size.cx;  // the right edge stays
    SetBounds(left, Top(), size.cx, size.cy);
}

void TLabel::SetAutoSize(bool autoSize) {
    if (autoSize == autoSize_) return;
    autoSize_ = autoSize;
    AdjustSize();
}

void TLabel::SetTransparent(bool transparent) {
    if (transparent == transparent_) return;
    transparent_ = transparent;
    Changed(Change::Style);
}

void TLabel::SetWordWrap(bool wordWrap) {
    if (wordWrap == wordWrap_) return;
    wordWrap_ = wordWrap;
    AdjustSize();
    Changed(Change::Style);
}

void TLabel::SetAlignment(TAlignment alignment) {
    if (alignment == alignment_) return;
    alignment_ = alignment;
    // Alignment does not alter the measured size, so AdjustSize is not needed.
    Changed(Change::Style);
}

void TLabel::SetShowAccelChar(bool show) {
    if (show == showAccelChar_) return;
    showAccelChar_ = show;
    AdjustSize();
    Changed(Change::Style);
}

}  // namespace harbex::ui
