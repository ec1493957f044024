#include "ui/Control.h"

#include "ui/Application.h"
#include "ui/Form.h"

namespace harbex::ui {

TControl::TControl(ControlKind kind, TForm* parent) : kind_(kind), parent_(parent) {
    if (parent_) font_ = parent_->Font();
}

TControl::~TControl() = default;

TForm& TControl::Form() { return parent_ ? *parent_ : static_cast<TForm&>(*this); }

void TControl::AttachPeer(std::unique_ptr<ControlPeer> peer) { peer_ = std::move(peer); }

void TControl::RecreateWindow() {
    if (parent_) parent_->RecreateWindow(*this);
}

void TControl::Changed(Change what) {
    if (peer_) {
        peer_->Changed(what);
    } else if (kind_ == ControlKind::Form && what == Change::Visible && visible_) {
        // Shown without Show: the windows are needed now.
        static_cast<TForm*>(this)->CreateWindows();
    }
}

void TControl::SetBounds(int left, int top, int width, int height) {
    TRect bounds{left, top, left + width, top + height};
    if (bounds == bounds_) return;
    bounds_ = bounds;
    Changed(Change::Bounds);
}

void TControl::SetCaption(std::string caption) {
    if (caption == caption_) return;
    caption_ = std::move(caption);
    // The size is settled before the peer hears of the new caption.
    AdjustSize();
    Changed(Change::Caption);
}

void TControl::SetVisible(bool visible) {
    if (visible == visible_) return;
    visible_ = visible;
    Changed(Change::Visible);
}

bool TControl::Showing() const { return visible_ && (parent_ == nullptr || parent_->Visible()); }

void TControl::SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    Changed(Change::Enabled);
}

void TControl::SetFont(const TFont& font) {
    // Cleared before the comparison: even a font equal to the inherited one detaches the control
    // from later changes of the form's font.
    parentFont_ = false;
    if (font == font_) return;
    font_ = font;
    AdjustSize();
    Changed(Change::Font);
    if (kind_ == ControlKind::Form) {
        for (auto& child : static_cast<TForm*>(this)->Controls()) child->InheritFont(font_);
    }
}

void TControl::SetFontColor(TColor color) {
    // Goes through SetFont, so changing just the colour also stops the control from following the
    // form's font name and size.
    TFont font = font_;
    font.color = color;
    SetFont(font);
}

void TControl::InheritFont(const TFont& font) {
    // Unlike SetFont this leaves parentFont_ set, so the next change of the form's font reaches
    // the control as well.
    if (!parentFont_ || font == font_) return;
    font_ = font;
    AdjustSize();
    Changed(Change::Font);
}

void TControl::SetColor(TColor color) {
    if (color == color_) return;
    color_ = color;
    Changed(Change::Color);
}

void TControl::SetTabOrder(int order) {
    if (order == tabOrder_) return;
    tabOrder_ = order;
    Changed(Change::TabOrder);
}

void TControl::SetCursor(TCursor cursor) {
    if (cursor == cursor_) return;
    cursor_ = cursor;
    Changed(Change::Cursor);
}

void TControl::SetFocus() {
    if (peer_) {
        peer_->SetFocus();
    } else if (parent_ && !parent_->HasWindows()) {
        parent_->FocusWhenCreated(this);
    }
}

bool TControl::Focused() const { return peer_ && peer_->Focused(); }

void TControl::Invalidate() {
    if (peer_) peer_->Invalidate();
}

void TControl::Repaint() {
    if (peer_) peer_->Repaint();
}

platform::WindowHandle TControl::Handle() const {
    if (!peer_) {
        // A form whose windows are made on demand makes them now.
        TForm* form = parent_                      ? parent_
                      : kind_ == ControlKind::Form ? static_cast<TForm*>(const_cast<TControl*>(this))
                                                   : nullptr;
        if (form && !form->HasWindows()) form->CreateWindows();
    }
    return peer_ ? peer_->Handle() : 0;
}

void TControl::DoClick() {
    if (OnClick) OnClick();
}

void TControl::DoMouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (OnMouseDown) OnMouseDown(button, shift, x, y);
}

void TControl::DoMouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (OnMouseUp) OnMouseUp(button, shift, x, y);
}

void TControl::DoMouseMove(TShiftState shift, int x, int y) {
    if (OnMouseMove) OnMouseMove(shift, x, y);
}

void TControl::DoMouseEnter() {
    if (OnMouseEnter) OnMouseEnter();
}

void TControl::DoMouseLeave() {
    if (OnMouseLeave) OnMouseLeave();
}

void TControl::DoKeyDown(TKey& key, TShiftState shift) {
    if (OnKeyDown) OnKeyDown(key, shift);
}

}  // namespace harbex::ui
