// A window system without windows, for tests.
//
// Everything is deterministic:
// - Text: a character of an 8-point font is 6 pixels wide and a line 13
//   pixels high, whatever the font's name; other sizes scale both, rounded
//   ((6 * size + 4) / 8 and (13 * size + 4) / 8); bold adds 1 pixel per
//   character. With accelerator marks on, "&x" counts as "x" and "&&" as
//   "&". Word wrap breaks at blanks only; a word wider than the line stays
//   whole on a line of its own.
// - A single-border form is 6 pixels wider and 25 higher than its client
//   area (3-pixel frame, 19-pixel caption); a borderless one is not.
// - The screen is 1024 x 768. System colours are the classic scheme:
//   button face C0C0C0, highlight FFFFFF, shadow 808080, active caption
//   000080, window FFFFFF, window text 000000 (as RGB).
// - Pictures load through the platform's file system (icon and bitmap
//   headers); a program resource is a 16 x 16 bitmap.
//
// Input is simulated by the calls below; each goes through the
// application's Guard like real input, so a failing handler ends up in
// Errors() (or the application's OnException) instead of the test.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/WindowHandle.h"
#include "ui/Backend.h"
#include "ui/Edit.h"
#include "ui/Form.h"
#include "ui/TreeView.h"
#include "ui/headless/HeadlessCanvas.h"

namespace harbex::ui::headless {

class HeadlessBackend : public Backend {
public:
    explicit HeadlessBackend(platform::FileSystem* files = nullptr) : files_(files) {}

    std::unique_ptr<FormPeer> CreateFormPeer(TForm& form) override;
    std::unique_ptr<ControlPeer> CreatePeer(TControl& control, FormPeer& parent) override;
    TSize MeasureText(const TFont& font, const std::string& text, const TextFlags& flags) override;
    TSize FrameExtra(bool bordered) override;
    TColor ColorToRGB(TColor color) override;
    TSize ScreenSize() override { return {1024, 768}; }
    bool HighContrast() override { return highContrast; }
    TPicture LoadPicture(const std::string& path) override;
    TPicture LoadResourcePicture(const std::string& name) override;
    TImageList LoadImageList(const std::string& name, int width, int height, int count) override;
    void RunLoop(TApplication& app) override;
    // Runs the posted work and OnProcessMessages, as if messages waited.
    void ProcessMessages(TApplication& app) override;
    // Shows the form, runs OnModal (the user's part, while it is up) and
    // the posted work; a modal form still open when nothing is left to do
    // is closed, as by Escape, so that a test never hangs on it.
    void RunModal(TForm& form) override;
    void SetWaitCursor(bool wait) override {
        waitCursor_ = wait;
        ++waitCursorChanges_;
    }
    TImageList SharedImageList(std::uintptr_t handle, int width, int height) override;
    void Quit() override { quit_ = true; }
    // Counts the calls; posted work waits for the loop, as on Windows.
    void AnswerWhileBusy(TApplication&) override { ++busyAnswers_; }
    int BusyAnswers() const { return busyAnswers_; }
    void Post(std::function<void()> work) override { posted_.push_back(std::move(work)); }
    void SetTitle(const std::string& title) override { title_ = title; }
    void ShowError(platform::WindowHandle owner, const std::string& title, const std::string& message) override {
        errors_.push_back(message);
    }

    // ---- input
    // What the user does while a modal form is up; runs once per modal form.
    std::function<void(TForm& form)> OnModal;
    // The user's theme is a high-contrast one.
    bool highContrast = false;
    // The system's device-change broadcast reaches every form that handles it.
    void BroadcastDeviceChange(TApplication& app);
    // Files dropped from the shell on a tree view at a client point.
    void DropFiles(TTreeView& tree, int x, int y, const std::vector<std::string>& files, TShiftState shift = {});
    // A tree view's rows are 16 pixels high; a node at level L (plus one
    // with ShowRoot) begins at L times the indent, with its state picture
    // (when it has one), its picture (when the tree has images) and its
    // text, each picture 16 pixels wide.
    // A click on a node, on its state picture or on its text, with any
    // button: the press as the control gets it, then the tree's own
    // selection (a left click on the node selects it), then the release
    // and, for the left button, the click.
    void ClickNode(TTreeNode& node, bool onStateIcon, TMouseButton button = TMouseButton::Left);
    // The user opens or closes a node with its button.
    void ToggleNode(TTreeNode& node);
    // A left click as a user makes it: the pointer moves over the control,
    // which takes the focus when Tab stops at it; press, click, release.
    // False (and nothing happens) when the control is hidden or disabled.
    bool Click(TControl& control);
    // The pointer moves to a client point of the form; the control there
    // (disabled ones too) becomes the one under the pointer.
    void MoveMouse(TForm& form, TPoint point);
    void MoveMouseOver(TControl& control);
    // The pointer leaves every window.
    void MoveMouseAway(TApplication& app);
    // A button pressed or released at a point relative to the control;
    // the release goes to the control that took the press, wherever it is.
    void MouseDown(TControl& control, TMouseButton button, int x, int y);
    void MouseUp(TControl& control, TMouseButton button, int x, int y);
    // A key as the form's keyboard handling sees it: first the focused
    // control's OnKeyDown, then Tab moves the focus, Enter presses the
    // default button, Escape the cancel button, Space the focused button.
    void PressKey(TForm& form, TKey key, TShiftState shift = {});
    // The user replaces an edit's text.
    void TypeText(TEdit& edit, const std::string& text);

    // ---- inspection
    TControl* FocusedControl(const TForm& form) const;
    // The fills of the form's last paint (a form paints when it is shown
    // and on Repaint/Update), and how often it painted.
    const std::vector<HeadlessCanvas::Fill>& LastPaint(const TForm& form) const;
    int PaintCount(const TForm& form) const;
    int PendingPaintCount(const TForm& form) { return State(form).pendingPaints; }
    // The form last brought to the front (activated).
    TForm* ActiveForm() const { return activeForm_; }
    void SetActiveForm(TForm* form) { activeForm_ = form; }
    // The user clicks a form's empty area: it is activated and its
    // OnActivate runs, unless it is a backdrop, which a click never
    // activates: its front form comes forward instead.
    void ClickForm(TForm& form);
    // The system activates a form (the user switched to it).
    void ActivateForm(TForm& form);
    const std::vector<std::string>& Errors() const { return errors_; }
    bool WaitCursor() const { return waitCursor_; }
    int WaitCursorChanges() const { return waitCursorChanges_; }
    // Forms shown modally, in order.
    const std::vector<std::string>& ModalForms() const { return modalForms_; }
    const std::string& Title() const { return title_; }
    std::size_t PendingPosts() const { return posted_.size(); }
    // Runs the posted work now, as the loop would.
    void RunPosted(TApplication& app);
    // Called by RunLoop when no posted work is left; returns false to
    // leave the loop (without it the loop ends when the work is done).
    std::function<bool()> OnIdle;
    // What the user does while a long handler lets the messages through;
    // ProcessMessagesCount says how often it did.
    TNotifyEvent OnProcessMessages;
    int ProcessMessagesCount() const { return processMessagesCount_; }

    // Used by the peers.
    struct FormState {
        TControl* focus = nullptr;
        std::vector<HeadlessCanvas::Fill> lastPaint;
        int paints = 0;
        int pendingPaints = 0;  // PaintPending calls
    };
    FormState& State(const TForm& form) { return forms_[&form]; }
    void Forget(const TForm& form) { forms_.erase(&form); }
    platform::WindowHandle NewHandle() { return nextHandle_ += 4; }
    platform::FileSystem* Files() const { return files_; }

private:
    platform::FileSystem* files_;
    std::deque<std::function<void()>> posted_;
    int processMessagesCount_ = 0;
    bool quit_ = false;
    std::string title_;
    std::vector<std::string> errors_;
    std::map<const TForm*, FormState> forms_;
    platform::WindowHandle nextHandle_ = 0x1000;
    TForm* activeForm_ = nullptr;
    int busyAnswers_ = 0;
    bool waitCursor_ = false;
    int waitCursorChanges_ = 0;
    std::vector<std::string> modalForms_;
};

}  // namespace harbex::ui::headless
