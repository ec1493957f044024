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
    // Runs after the handler, so a result other than None replaces the one OnClick may have set on
    // the form.
    if (modalResult_ != TModalResult::None) Form().SetModalResult(modalResult_);
}

TCheckBox::TCheckBox(TForm& parent) : TCheckBox(parent, ControlKind::CheckBox) {}

TCheckBox::TCheckBox(TForm& parent, ControlKind kind) : TControl(kind, &parent) { StoreBounds({0, 0, 97, 17}); }

void TCheckBox::SetChecked(bool checked) {
    if (checked == checked_) return;
    checked_ = checked;
    Changed(Change::Value);
    // The qualified call raises OnClick only; the virtual DoClick would toggle the state again.
    TControl::DoClick();
}

void TCheckBox::DoClick() { SetChecked(!checked_); }

void TCheckBox::SetWordWrap(bool wrap) {
    if (wrap == wordWrap_) return;
    wordWrap_ = wrap;
    Changed(Change::Style);
}

TRadioButton::TRadioButton(TForm& parent, int group) : TCheckBox(parent, ControlKind::RadioButton), group_(group) {}

void TRadioButton::SetChecked(bool checked) {
    if (checked && !Checked()) {
        for (const auto& control : Form().Controls()) {
            if (control.get() == this || control->Kind() != ControlKind::RadioButton) continue;
            auto& other = static_cast<TRadioButton&>(*control);
            if (other.group_ == group_) other.TCheckBox::SetChecked(false);
        }
    }
    TCheckBox::SetChecked(checked);
}

void TRadioButton::DoClick() { SetChecked(true); }

}  // namespace harbex::ui
