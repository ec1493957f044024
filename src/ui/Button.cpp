#include "ui/Button.h"

namespace harbex::ui {

TButton::TButton(TForm& parent) : TControl(ControlKind::Button, &parent) { StoreBounds({0, 0, 75, 25}); }

void TButton::SetDefault(bool isDefault) {
    if (isDefault == default_) return;
    default_ = isDefault;
    Changed(Change::Style);
}

void TButton::SetCancel(bool isCancel) {
    if (isCancel == cancel_) return;
    cancel_ = isCancel;
    Changed(Change::Style);
}

void TButton::SetGlyph(TPicture glyph) {
    glyph_ = std::move(glyph);
    Changed(Change::Picture);
}

bool TButton::Click() {
    if (!Showing() || !Enabled()) return false;
    DoClick();
    return true;
}

void TButton::DoClick() {
    TControl::DoClick();
    if (modalResult_ != TModalResult::None) Form().SetModalResult(modalResult_);
}

TCheckBox::TCheckBox(TForm& parent) : TControl(ControlKind::CheckBox, &parent) { StoreBounds({0, 0, 97, 17}); }

void TCheckBox::SetChecked(bool checked) {
    if (checked == checked_) return;
    checked_ = checked;
    Changed(Change::Value);
    TControl::DoClick();
}

void TCheckBox::DoClick() { SetChecked(!checked_); }

void TCheckBox::SetWordWrap(bool wrap) {
    if (wrap == wordWrap_) return;
    wordWrap_ = wrap;
    Changed(Change::Style);
}

}  // namespace harbex::ui
