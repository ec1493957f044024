// A top-level window and the owner of its controls.
//
// Controls are created by the form (Add<T>) and live until the form or a
// call to Free destroys them. The form's own left, top, width and height are
// its outer bounds (border and caption included); ClientWidth and
// ClientHeight are the area the controls are placed in.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "ui/Canvas.h"
#include "ui/Control.h"
#include "ui/Picture.h"

namespace harbex::ui {

class TApplication;
class TButton;

enum class TBorderStyle { Single, None };  // Single: fixed size, not resizable
enum class TModalResult { None, Ok, Cancel };
enum class TPosition { Designed, ScreenCenter };
// When a form's window and its controls' windows are made: with the form,
// or when first needed (shown, a handle asked for, a document loaded). A
// form that may never be seen, as the silent session's setup window, costs
// no windows then; its controls keep their state meanwhile and the windows
// are made from it.
enum class TWindowCreation { Immediate, OnDemand };

struct TBorderIcons {
    bool systemMenu = true;
    bool minimize = true;
    bool maximize = false;
};

class TForm : public TControl {
public:
    explicit TForm(TApplication& app, TWindowCreation creation = TWindowCreation::Immediate);
    ~TForm() override;

    TApplication& Application() const { return app_; }
    FormPeer& Peer();  // makes the windows when they are not there yet
    // Whether the windows exist; CreateWindows makes them if not.
    bool HasWindows() const { return formPeer_ != nullptr; }
    void CreateWindows();

    template <class T, class... Args>
    T& Add(Args&&... args) {
        std::unique_ptr<T> control(new T(*this, std::forward<Args>(args)...));
        T& added = *control;
        Adopt(std::move(control));
        return added;
    }
    // Destroys one of the form's controls.
    void Free(TControl& control);
    const std::vector<std::unique_ptr<TControl>>& Controls() const { return controls_; }
    TControl* FindControl(const std::string& name) const;

    int Width() const override;
    int Height() const override;
    void SetBounds(int left, int top, int width, int height) override;
    int ClientWidth() const { return StoredBounds().Width(); }
    int ClientHeight() const { return StoredBounds().Height(); }
    void SetClientSize(int width, int height);

    TBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TBorderStyle style);
    const TBorderIcons& BorderIcons() const { return borderIcons_; }
    void SetBorderIcons(const TBorderIcons& icons);
    TPosition Position() const { return position_; }
    void SetPosition(TPosition position);

    // A backdrop of another form: shown behind it and never above it, not
    // activated by a click (the click brings the front form forward
    // instead), without a task bar button of its own.
    TForm* BackdropOf() const { return backdropOf_; }
    void SetBackdropOf(TForm* front);

    const TPicture& Icon() const { return icon_; }
    void SetIcon(TPicture icon);

    // Shows the form; OnShow runs before the window appears.
    void Show();
    // Hides the form at once; closing the application's main form ends Run.
    void Close();
    // Shows the form above the application's other windows, which take no
    // input until it closes, and returns how it closed: the result a button
    // set, or Cancel when it was closed otherwise.
    TModalResult ShowModal();
    bool Modal() const { return modal_; }
    TModalResult ModalResult() const { return modalResult_; }
    // Ends a modal form with this result (None does nothing).
    void SetModalResult(TModalResult result);
    // Asks for Close from the message loop, after the current handler.
    void PostClose();
    bool Closed() const { return closed_; }
    void BringToFront();
    // Repaints the form and its controls now (the run calls this between
    // items since it does not return to the message loop).
    void Update() { TControl::Repaint(); }
    // Paints now what is waiting to be painted (a part another window
    // uncovered), without painting the rest again.
    void PaintPending() {
        if (formPeer_) formPeer_->PaintPending();
    }

    // The topmost visible control at a client point (nullptr: the form).
    TControl* ControlAt(TPoint point, bool allowDisabled = true) const;
    // The button Enter presses: the focused button, else the first visible
    // and enabled default button in tab order.
    TButton* DefaultButton() const;
    // The first visible and enabled cancel button in tab order.
    TButton* CancelButton() const;
    // Controls that Tab visits, in tab order (visible and enabled ones).
    std::vector<TControl*> TabStops() const;
    // The control that has the focus; nullptr when none has.
    TControl* ActiveControl() const;
    // Alt and a character: focuses the control of the label whose caption
    // marks that character. False when no showing label does.
    bool DoAccelerator(char key);

    // Handlers of the system's device-change broadcast (a drive or medium
    // came or went) that controls on the form register; while one is
    // registered the form consumes the message. The key removes it again.
    void AddDeviceChangeHandler(const void* key, TNotifyEvent handler);
    void RemoveDeviceChangeHandler(const void* key);
    bool HandlesDeviceChange() const { return !deviceHandlers_.empty(); }
    // Called by the backend.
    void DoDeviceChange();

    // Destroys the control's window and makes a new one (the backend's
    // peer); the control's state stays and is shown again.
    void RecreateWindow(TControl& control);

    std::function<void(TCanvas&)> OnPaint;
    TNotifyEvent OnShow;
    TNotifyEvent OnClose;
    TNotifyEvent OnActivate;
    TNotifyEvent OnDestroy;  // from the destructor; must not throw

    // Called by the backend.
    void DoPaint(TCanvas& canvas);
    void DoActivate();
    // The user clicked the form while it is a backdrop.
    void DoBackdropClick();

protected:
    // Just before the windows are made: what only they need (the pictures a
    // tree view draws) can be loaded here rather than with the form.
    virtual void CreatingWindows() {}

private:
    friend class TControl;
    void Adopt(std::unique_ptr<TControl> control);
    TSize Frame() const;
    // A control asked for the focus before the windows existed.
    void FocusWhenCreated(TControl* control) { focusWhenCreated_ = control; }

    TApplication& app_;
    FormPeer* formPeer_ = nullptr;
    std::vector<std::unique_ptr<TControl>> controls_;
    TBorderStyle borderStyle_ = TBorderStyle::Single;
    TBorderIcons borderIcons_;
    TPosition position_ = TPosition::ScreenCenter;
    TForm* backdropOf_ = nullptr;
    TPicture icon_;
    bool modal_ = false;
    TModalResult modalResult_ = TModalResult::None;
    std::vector<std::pair<const void*, TNotifyEvent>> deviceHandlers_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // lets posted work see a destroyed form
    bool closed_ = false;
    TControl* focusWhenCreated_ = nullptr;
};

}  // namespace harbex::ui
