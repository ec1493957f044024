#include "ui/Form.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <exception>
#include <utility>

#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Label.h"

namespace harbex::ui {

TForm::TForm(TApplication& app, TWindowCreation creation) : TControl(ControlKind::Form, nullptr), app_(app) {
    visible_ = false;  // a form appears when shown
    if (creation == TWindowCreation::Immediate) CreateWindows();
}

void TForm::CreateWindows() {
    if (formPeer_) return;
    CreatingWindows();
    auto peer = app_.GetBackend().CreateFormPeer(*this);
    formPeer_ = peer.get();
    AttachPeer(std::move(peer));
    // The peer made its window from the caption, the bounds and the
    // style; the rest of the form's state is passed on as changes.
    if (!icon_.Empty()) formPeer_->Changed(Change::Picture);
    if (!Enabled()) formPeer_->Changed(Change::Enabled);
    // Every control's window first, then what each does once it has one
    // (a tree view fills its items in), as when they are added one by one.
    for (auto& control : controls_) control->AttachPeer(app_.GetBackend().CreatePeer(*control, *formPeer_));
    for (auto& control : controls_) control->WindowCreated();
    if (TControl* focus = std::exchange(focusWhenCreated_, nullptr)) focus->SetFocus();
    if (Visible()) formPeer_->Changed(Change::Visible);
}

FormPeer& TForm::Peer() {
    CreateWindows();
    return *formPeer_;
}

TForm::~TForm() {
    if (OnDestroy) {
        try {
            OnDestroy();
        } catch (...) {
            // Nothing can be shown for a window that is going away.
        }
    }
    // The application is told to forget each control while the object still exists.
    for (auto& control : controls_) app_.Forget(*control);
    controls_.clear();  // child peers go before the form's own window
    app_.Forget(*this);
}

void TForm::Adopt(std::unique_ptr<TControl> control) {
    if (control->ParentFont()) control->font_ = Font();
    control->AdjustSize();
    if (formPeer_) control->AttachPeer(app_.GetBackend().CreatePeer(*control, *formPeer_));
    TControl& adopted = *control;
    controls_.push_back(std::move(control));
    if (formPeer_) adopted.WindowCreated();
}

void TForm::Free(TControl& control) {
    auto it = std::find_if(controls_.begin(), controls_.end(),
                           [&](const std::unique_ptr<TControl>& c) { return c.get() == &control; });
    if (it == controls_.end()) return;
    if (focusWhenCreated_ == &control) focusWhenCreated_ = nullptr;
    app_.Forget(control);
    controls_.erase(it);
}

TControl* TForm::FindControl(const std::string& name) const {
    for (auto& control : controls_)
        if (control->Name() == name) return control.get();
    return nullptr;
}

TSize TForm::Frame() const { return app_.GetBackend().FrameExtra(borderStyle_ == TBorderStyle::Single); }

int TForm::Width() const { return ClientWidth() + Frame().cx; }
int TForm::Height() const { return ClientHeight() + Frame().cy; }

void TForm::SetBounds(int left, int top, int width, int height) {
    TSize frame = Frame();
    // The stored rectangle combines the outer left and top with the client size. With a frame of 6
    // by 25, an outer size of 300 by 200 is stored as 294 by 175; a size smaller than the frame
    // becomes 0.
    TRect client{left, top, left + std::max(0, width - frame.cx), top + std::max(0, height - frame.cy)};
    if (client == StoredBounds()) return;
    StoreBounds(client);
    Changed(Change::Bounds);
}

void TForm::SetClientSize(int width, int height) {
    TRect client{Left(), Top(), Left() + width, Top() + height};
    if (client == StoredBounds()) return;
    StoreBounds(client);
    Changed(Change::Bounds);
}

void TForm::SetBorderStyle(TBorderStyle style) {
    if (style == borderStyle_) return;
    // The client size is kept; Width and Height follow the new style because Frame is computed on
    // each call.
    borderStyle_ = style;
    Changed(Change::Style);
}

void TForm::SetBorderIcons(const TBorderIcons& icons) {
    borderIcons_ = icons;
    Changed(Change::Style);
}

void TForm::SetPosition(TPosition position) {
    if (position == position_) return;
    position_ = position;
    Changed(Change::Bounds);
}

void TForm::SetBackdropOf(TForm* front) {
    if (front == backdropOf_) return;
    backdropOf_ = front;
    Changed(Change::Style);
}

void TForm::SetIcon(TPicture icon) {
    icon_ = std::move(icon);
    Changed(Change::Picture);
}

void TForm::Show() {
    closed_ = false;
    CreateWindows();
    // The window appears even when OnShow fails half-way, as far as the
    // handler had got; the error then goes to the caller.
    std::exception_ptr error;
    if (OnShow) {
        try {
            OnShow();
        } catch (...) {
            error = std::current_exception();
        }
    }
    SetVisible(true);
    if (error) std::rethrow_exception(error);
}

void TForm::Close() {
    if (closed_) return;
    // Set before OnClose runs, so that a Close from within the handler returns at once instead of
    // recursing.
    closed_ = true;
    // Settled before OnClose, so the handler already sees Cancel when no button set a result.
    if (modal_ && modalResult_ == TModalResult::None) modalResult_ = TModalResult::Cancel;
    if (OnClose) OnClose();
    SetVisible(false);
    if (app_.MainForm() == this) app_.Terminate();
}

TModalResult TForm::ShowModal() {
    modal_ = true;
    modalResult_ = TModalResult::None;
    try {
        app_.GetBackend().RunModal(*this);
    } catch (...) {
        // Cleared before Close, so a failed run does not turn an unset result into Cancel. The
        // form is still hidden before the error goes on to the caller.
        modal_ = false;
        if (!closed_) Close();
        throw;
    }
    // modal_ is still true here, so Close can fill in Cancel for a loop that ended without a
    // result.
    if (!closed_) Close();
    modal_ = false;
    return modalResult_ == TModalResult::None ? TModalResult::Cancel : modalResult_;
}

void TForm::SetModalResult(TModalResult result) {
    if (result == TModalResult::None) return;
    // Stored even when the form is not modal, but only a modal form closes; ShowModal resets it to
    // None at the start.
    modalResult_ = result;
    if (modal_) Close();
}

void TForm::AddDeviceChangeHandler(const void* key, TNotifyEvent handler) {
    // Keeps one handler per key: registering again replaces the earlier handler and moves it to
    // the end.
    RemoveDeviceChangeHandler(key);
    deviceHandlers_.emplace_back(key, std::move(handler));
}

void TForm::RemoveDeviceChangeHandler(const void* key) {
    deviceHandlers_.erase(std::remove_if(deviceHandlers_.begin(), deviceHandlers_.end(),
                                         [key](const auto& entry) { return entry.first == key; }),
                          deviceHandlers_.end());
}

void TForm::DoDeviceChange() {
    // A handler may remove itself (or another) on the way.
    const auto handlers = deviceHandlers_;
    // Working on the copy means that a handler added during the broadcast is first called at the
    // next one.
    for (const auto& [key, handler] : handlers)
        if (handler) handler();
}

void TForm::RecreateWindow(TControl& control) {
    if (control.Parent() != this || !formPeer_) return;
    control.WindowDestroying();
    control.AttachPeer(nullptr);
    control.AttachPeer(app_.GetBackend().CreatePeer(control, *formPeer_));
    control.WindowCreated();
}

void TForm::PostClose() {
    // Holds no ownership: alive_ goes with the form, so the posted call finds the pointer expired
    // and leaves the destroyed form alone.
    std::weak_ptr<int> alive = alive_;
    app_.Post([this, alive] {
        if (!alive.expired()) Close();
    });
}

void TForm::BringToFront() { Peer().BringToFront(); }

TControl* TForm::ControlAt(TPoint point, bool allowDisabled) const {
    // Searches backwards because controls added later count as lying on top. With allowDisabled
    // false, a disabled control is passed over and one beneath it can be found.
    for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
        TControl& control = **it;
        if (!control.Visible() || (!allowDisabled && !control.Enabled())) continue;
        if (control.BoundsRect().Contains(point)) return &control;
    }
    return nullptr;
}

std::vector<TControl*> TForm::TabStops() const {
    std::vector<TControl*> stops;
    for (auto& control : controls_)
        if (control->TabStop() && control->Visible() && control->Enabled()) stops.push_back(control.get());
    // A negative order means unset and sorts last. Orders -1, 2, 0 come out as 0, 2, -1, and the
    // stable sort keeps equal orders in the sequence the controls were added.
    auto order = [](const TControl* c) { return c->TabOrder() < 0 ? INT_MAX : c->TabOrder(); };
    std::stable_sort(stops.begin(), stops.end(),
                     [&](const TControl* a, const TControl* b) { return order(a) < order(b); });
    return stops;
}

TButton* TForm::DefaultButton() const {
    TButton* fallback = nullptr;
    for (TControl* control : TabStops()) {
        auto* button = dynamic_cast<TButton*>(control);
        if (!button) continue;
        if (button->Focused()) return button;
        // Only remembered, since a focused button later in the tab order still takes precedence.
        if (button->Default() && !fallback) fallback = button;
    }
    return fallback;
}

TButton* TForm::CancelButton() const {
    for (TControl* control : TabStops()) {
        auto* button = dynamic_cast<TButton*>(control);
        if (button && button->Cancel()) return button;
    }
    return nullptr;
}

TControl* TForm::ActiveControl() const {
    for (auto& control : controls_)
        if (control->Focused()) return control.get();
    return nullptr;
}

namespace {

// The character after the caption's single "&", upper-cased; 0 for none.
char AcceleratorOf(const std::string& caption) {
    for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != '&') continue;
        if (caption[i + 1] != '&') return char(std::toupper(static_cast<unsigned char>(caption[i + 1])));
        // Skips the second half of a doubled ampersand, which stands for a literal one: in "A&&B
        // &Cut" the result is C, not B.
        ++i;
    }
    return 0;
}

}  // namespace

bool TForm::DoAccelerator(char key) {
    const char wanted = char(std::toupper(static_cast<unsigned char>(key)));
    for (auto& control : controls_) {
        auto* label = dynamic_cast<TLabel*>(control.get());
        if (!label || !label->Visible() || !label->ShowAccelChar() || !label->FocusControl()) continue;
        TControl* target = label->FocusControl();
        // A label whose target is hidden or disabled does not end the search, so a later label
        // with the same character can still match.
        if (AcceleratorOf(label->Caption()) != wanted || !target->Visible() || !target->Enabled()) continue;
        target->SetFocus();
        return true;
    }
    return false;
}

void TForm::DoPaint(TCanvas& canvas) {
    if (OnPaint) OnPaint(canvas);
}

void TForm::DoActivate() {
    if (OnActivate) OnActivate();
}

void TForm::DoBackdropClick() {
    // Another program's window may cover the front form: a click on what
    // shows of the backdrop is how the user gets back to it.
    if (backdropOf_ && backdropOf_->Visible()) backdropOf_->BringToFront();
}

}  // namespace harbex::ui
