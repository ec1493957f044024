// The application object: message loop, title, hint and error display.
#pragma once

#include <exception>
#include <functional>
#include <string>

#include "ui/Backend.h"
#include "ui/Control.h"

namespace harbex::ui {

class TForm;

class TApplication {
public:
    explicit TApplication(Backend& backend) : backend_(backend) {}
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    Backend& GetBackend() const { return backend_; }

    const std::string& Title() const { return title_; }
    void SetTitle(std::string title);

    // Shows the main form and runs the message loop until the main form
    // closes or Terminate is called.
    void Run(TForm& mainForm);
    void Terminate();
    bool Terminated() const { return terminated_; }
    TForm* MainForm() const { return mainForm_; }
    // Runs work from the message loop after the current handler returns.
    void Post(std::function<void()> work) { backend_.Post(std::move(work)); }
    // Lets the waiting messages through, from inside a long handler.
    void ProcessMessages() { backend_.ProcessMessages(*this); }

    // The long part of the hint of the control under the mouse pointer
    // (or of the nearest parent that has one); empty over none.
    const std::string& Hint() const { return hint_; }
    void SetHint(std::string hint);
    TNotifyEvent OnHint;  // after every change of Hint

    // An error escaping an event handler: EAbort is silent, others go to
    // OnException or, without one, to the backend's error box.
    std::function<void(const std::exception&)> OnException;
    // Told of every error that is reported (not of EAbort), before it is.
    std::function<void(const std::string& message)> OnErrorReported;
    void HandleException(std::exception_ptr error);
    template <class F>
    void Guard(F&& work) {
        try {
            work();
        } catch (...) {
            HandleException(std::current_exception());
        }
    }

    // Backends report the control under the mouse pointer (nullptr when
    // the pointer left every control); enter/leave events and the hint
    // follow from it.
    void MouseOver(TControl* control);
    TControl* MouseControl() const { return mouseControl_; }
    // A control going away must not stay the one under the pointer.
    void Forget(TControl& control);

    // Called now and then by work that keeps the message loop waiting: the
    // windows stay answering, input has no effect and no form closes.
    void AnswerWhileBusy();
    // True inside AnswerWhileBusy: a form asked to close stays.
    bool Busy() const { return busy_; }

    // The hourglass is shown while at least one wait is on.
    void BeginWait();
    void EndWait();

private:
    Backend& backend_;
    std::string title_;
    std::string hint_;
    TForm* mainForm_ = nullptr;
    TControl* mouseControl_ = nullptr;
    bool terminated_ = false;
    bool busy_ = false;
    int waits_ = 0;
};

// The hourglass for as long as it lives.
class TWaitCursor {
public:
    explicit TWaitCursor(TApplication& app) : app_(app) { app_.BeginWait(); }
    ~TWaitCursor() { app_.EndWait(); }
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;

private:
    TApplication& app_;
};

}  // namespace harbex::ui
