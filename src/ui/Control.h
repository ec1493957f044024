// The base of every control and of the form.
//
// Properties are plain getters and setters; a setter stores the value and
// mirrors it into the backend's peer. Events are std::function members that
// the owner of the form fills in. The backend delivers input through the
// virtual Do* entry points, so that a control class can take input over
// (TURLLabel does).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "ui/Backend.h"
#include "ui/Font.h"
#include "ui/Types.h"

namespace harbex::ui {

class TForm;

enum class ControlKind { Form, Label, Button, CheckBox, RadioButton, Edit, Memo, Image, Gauge, RichView, TreeView };

using TNotifyEvent = std::function<void()>;
using TMouseEvent = std::function<void(TMouseButton, TShiftState, int x, int y)>;
using TMouseMoveEvent = std::function<void(TShiftState, int x, int y)>;
using TKeyEvent = std::function<void(TKey& key, TShiftState)>;  // set key to 0 to swallow it

class TControl {
public:
    virtual ~TControl();
    TControl(const TControl&) = delete;
    TControl& operator=(const TControl&) = delete;

    ControlKind Kind() const { return kind_; }
    TForm* Parent() const { return parent_; }
    TForm& Form();  // the form itself for a form

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    int Left() const { return bounds_.left; }
    int Top() const { return bounds_.top; }
    virtual int Width() const { return bounds_.Width(); }
    virtual int Height() const { return bounds_.Height(); }
    int Right() const { return Left() + Width(); }
    int Bottom() const { return Top() + Height(); }
    TRect BoundsRect() const { return {Left(), Top(), Right(), Bottom()}; }
    void SetLeft(int left) { SetBounds(left, Top(), Width(), Height()); }
    void SetTop(int top) { SetBounds(Left(), top, Width(), Height()); }
    void SetWidth(int width) { SetBounds(Left(), Top(), width, Height()); }
    void SetHeight(int height) { SetBounds(Left(), Top(), Width(), height); }
    virtual void SetBounds(int left, int top, int width, int height);

    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string caption);

    bool Visible() const { return visible_; }
    void SetVisible(bool visible);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    // Visible itself and, for a control, on a visible form.
    bool Showing() const;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);

    const std::string& Hint() const { return hint_; }
    void SetHint(std::string hint) { hint_ = std::move(hint); }

    const TFont& Font() const { return font_; }
    void SetFont(const TFont& font);
    void SetFontColor(TColor color);
    // Until a font of its own is set, a control follows its form's font.
    bool ParentFont() const { return parentFont_; }

    TColor Color() const { return color_; }
    void SetColor(TColor color);

    int TabOrder() const { return tabOrder_; }
    void SetTabOrder(int order);
    // Whether Tab stops at the control (buttons, check boxes, edits, ...).
    virtual bool TabStop() const { return false; }

    TCursor Cursor() const { return cursor_; }
    void SetCursor(TCursor cursor);

    // On a form whose windows are not made yet, the focus is given when
    // they are.
    void SetFocus();
    bool Focused() const;
    void Invalidate();
    void Repaint();
    // The window's handle; on a form made on demand, asking for it makes
    // the form's windows (hidden, if the form is).
    platform::WindowHandle Handle() const;

    TNotifyEvent OnClick;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    TMouseMoveEvent OnMouseMove;
    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;
    TKeyEvent OnKeyDown;

    // Input, called by the backend (coordinates relative to the control).
    virtual void DoClick();
    virtual void DoMouseDown(TMouseButton button, TShiftState shift, int x, int y);
    virtual void DoMouseUp(TMouseButton button, TShiftState shift, int x, int y);
    virtual void DoMouseMove(TShiftState shift, int x, int y);
    virtual void DoMouseEnter();
    virtual void DoMouseLeave();
    virtual void DoKeyDown(TKey& key, TShiftState shift);

    ControlPeer* Peer() const { return peer_.get(); }
    // The control's window is destroyed and made again (TForm::RecreateWindow).
    void RecreateWindow();

protected:
    TControl(ControlKind kind, TForm* parent);
    void Changed(Change what);
    // Labels and images size themselves; called after a change that may
    // alter their size.
    virtual void AdjustSize() {}
    // Around a recreation of the window: before the old one goes, after
    // the new one exists.
    virtual void WindowDestroying() {}
    virtual void WindowCreated() {}
    void StoreBounds(const TRect& bounds) { bounds_ = bounds; }
    // Takes a text the user typed, without mirroring it back.
    void StoreCaption(std::string caption) { caption_ = std::move(caption); }
    const TRect& StoredBounds() const { return bounds_; }

private:
    friend class TForm;
    void AttachPeer(std::unique_ptr<ControlPeer> peer);
    void InheritFont(const TFont& font);

    ControlKind kind_;
    TForm* parent_;
    std::unique_ptr<ControlPeer> peer_;
    std::string name_;
    TRect bounds_;
    std::string caption_;
    bool visible_ = true;
    bool enabled_ = true;
    std::string hint_;
    TFont font_;
    bool parentFont_ = true;
    TColor color_ = clBtnFace;
    int tabOrder_ = -1;
    TCursor cursor_ = crDefault;
};

}  // namespace harbex::ui
