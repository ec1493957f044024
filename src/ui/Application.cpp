#include "ui/Application.h"

#include "common/Errors.h"
#include "ui/Form.h"
#include "ui/Hints.h"

namespace harbex::ui {

void TApplication::SetTitle(std::string title) {
    title_ = std::move(title);
    backend_.SetTitle(title_);
}

void TApplication::Run(TForm& mainForm) {
    mainForm_ = &mainForm;
    terminated_ = false;
    Guard([&] { mainForm.Show(); });
    // A handler run during Show may already have closed the form or called Terminate; the loop is
    // then not entered.
    if (!terminated_ && !mainForm.Closed()) backend_.RunLoop(*this);
}

void TApplication::AnswerWhileBusy() {
    if (busy_) return;
    busy_ = true;
    try {
        backend_.AnswerWhileBusy(*this);
    } catch (...) {
        busy_ = false;
        throw;
    }
    busy_ = false;
}

void TApplication::Terminate() {
    terminated_ = true;
    backend_.Quit();
}

void TApplication::SetHint(std::string hint) {
    if (hint == hint_) return;
    hint_ = std::move(hint);
    if (OnHint) Guard(OnHint);
}

void TApplication::MouseOver(TControl* control) {
    if (control == mouseControl_) return;
    TControl* previous = mouseControl_;
    // Stored before the events, so a handler that asks for MouseControl gets the new control.
    mouseControl_ = control;
    if (previous) Guard([&] { previous->DoMouseLeave(); });
    if (control) Guard([&] { control->DoMouseEnter(); });
    TControl* withHint = control;
    while (withHint && withHint->Hint().empty()) withHint = withHint->Parent();
    SetHint(withHint ? GetLongHint(withHint->Hint()) : std::string());
}

void TApplication::Forget(TControl& control) {
    if (mouseControl_ == &control) mouseControl_ = nullptr;
    if (mainForm_ == &control) mainForm_ = nullptr;
}

void TApplication::HandleException(std::exception_ptr error) {
    auto show = [&](const std::exception& e) {
        if (OnErrorReported) OnErrorReported(e.what());
        if (OnException) {
            try {
                OnException(e);
            } catch (...) {
                // A failing error handler has nothing left to report to.
            }
            return;
        }
        backend_.ShowError(mainForm_ ? mainForm_->Handle() : 0, title_, e.what());
    };
    try {
        std::rethrow_exception(error);
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        show(e);
    } catch (...) {
        show(EHarbex("An unexpected error occurred."));
    }
}

void TApplication::BeginWait() {
    if (waits_++ == 0) backend_.SetWaitCursor(true);
}

void TApplication::EndWait() {
    // Two nested waits count 1, 2, 1, 0, so only the last end restores the pointer; a surplus call
    // stops at the zero test.
    if (waits_ > 0 && --waits_ == 0) backend_.SetWaitCursor(false);
}

}  // namespace harbex::ui
