#include "ui/RichView.h"

#include "common/Errors.h"
#include "ui/Form.h"

namespace harbex::ui {
namespace {

// "a\r\nb\n\nc" gives "a", "b", "" and "c". A break at the very end adds no empty paragraph, and
// empty text gives an empty list.
std::vector<std::string> Paragraphs(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    return lines;
}

}  // namespace

TRichView::TRichView(TForm& parent) : TControl(ControlKind::RichView, &parent) {
    StoreBounds({0, 0, 185, 89});
    SetColor(clWindow);
}

void TRichView::SetReadOnly(bool readOnly) {
    if (readOnly == readOnly_) return;
    readOnly_ = readOnly;
    Changed(Change::Style);
}

void TRichView::SetVerticalScrollBar(bool scroll) {
    if (scroll == vScroll_) return;
    vScroll_ = scroll;
    Changed(Change::Style);
}

void TRichView::LoadFromFile(const std::string& path) {
    // The document is read by the control's window.
    if (!Form().HasWindows()) Form().CreateWindows();
    auto* peer = dynamic_cast<RichTextPeer*>(Peer());
    if (!peer) throw EHarbex(kLoadStreamFailed, ErrorKind::InOut);
    rich_ = false;
    lines_.clear();
    rich_ = peer->LoadFile(path);
    lines_ = Paragraphs(peer->PlainText());
}

}  // namespace harbex::ui
