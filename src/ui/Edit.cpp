#include "ui/Edit.h"

namespace harbex::ui {

TEdit::TEdit(TForm& parent) : TEdit(parent, ControlKind::Edit) {}

TEdit::TEdit(TForm& parent, ControlKind kind) : TControl(kind, &parent) {
    StoreBounds({0, 0, 121, 21});
    SetColor(clWindow);
}

void TEdit::SetReadOnly(bool readOnly) {
    if (readOnly == readOnly_) return;
    readOnly_ = readOnly;
    Changed(Change::Style);
}

void TEdit::SetTabStop(bool tabStop) {
    if (tabStop == tabStop_) return;
    tabStop_ = tabStop;
    Changed(Change::Style);
    Changed(Change::TabOrder);
}

void TEdit::SetMaxLength(int maxLength) {
    if (maxLength == maxLength_) return;
    // A negative limit is stored as 0, which means no limit.
    maxLength_ = maxLength < 0 ? 0 : maxLength;
    Changed(Change::Style);
}

void TEdit::DoTextEdited(std::string text) {
    // Text that SetText has already stored equals the caption, so reporting it back raises no
    // OnChange.
    if (text == Caption()) return;
    StoreCaption(std::move(text));
    if (OnChange) OnChange();
}

TMemo::TMemo(TForm& parent) : TEdit(parent, ControlKind::Memo) { StoreBounds({0, 0, 185, 89}); }

std::vector<std::string> TMemo::Lines() const {
    std::vector<std::string> lines;
    const std::string& text = Text();
    if (text.empty()) return lines;
    std::size_t start = 0;
    while (true) {
        std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            // A break at the very end adds no empty line: a, CRLF, b, CRLF gives two lines, while
            // a, CRLF, CRLF, b gives three with an empty one in the middle.
            if (start < text.size()) lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

void TMemo::SetLines(const std::vector<std::string>& lines) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i) text += "\r\n";
        text += lines[i];
    }
    SetText(std::move(text));
}

void TMemo::SetWantReturns(bool want) {
    if (want == wantReturns_) return;
    wantReturns_ = want;
    Changed(Change::Style);
}

void TMemo::SetVerticalScrollBar(bool scroll) {
    if (scroll == vScroll_) return;
    vScroll_ = scroll;
    Changed(Change::Style);
}

void TMemo::SetHorizontalScrollBar(bool scroll) {
    if (scroll == hScroll_) return;
    hScroll_ = scroll;
    // Whether an edit control wraps is fixed when its window is made.
    RecreateWindow();
}

}  // namespace harbex::ui
