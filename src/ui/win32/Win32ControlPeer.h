// A control's child window, subclassed so that its input reaches the kit.
#pragma once

#include <memory>
#include <string>

#include "ui/Backend.h"
#include "ui/Control.h"
#include "ui/win32/Win32Headers.h"

namespace harbex::ui::win32 {

class Win32Backend;
class Win32FormPeer;

class Win32ControlPeer : public ControlPeer {
public:
    Win32ControlPeer(Win32Backend& backend, TControl& control, Win32FormPeer& form);
    ~Win32ControlPeer() override;

    void Changed(Change what) override;
    // Applies what changed while the form was hidden; the form calls it
    // before it shows itself.
    void Flush();
    // The form went to another DPI: place, font and pictures again.
    virtual void Rescale();
    void Invalidate() override;
    void Repaint() override;
    void SetFocus() override;
    bool Focused() const override;
    platform::WindowHandle Handle() const override;

    TControl& Control() const { return control_; }
    Win32Backend& Backend() const { return backend_; }
    Win32FormPeer& Owner() const { return form_; }
    // A WM_COMMAND notification from the window (BN_CLICKED, EN_CHANGE).
    void Notify(UINT code);
    // A WM_NOTIFY notification from the window; its result goes back.
    virtual LRESULT Notify(NMHDR* header) { return 0; }

    static Win32ControlPeer* FromWindow(HWND hwnd);

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    bool Graphic() const;  // drawn by the form: labels and images
    void MirrorAll();
    void Apply(Change what);
    void ApplyStyle();
    void MouseButton(UINT message, WPARAM wParam, LPARAM lParam);
    void DroppedFiles(HDROP drop);

    Win32Backend& backend_;
    TControl& control_;
    Win32FormPeer& form_;
    HWND hwnd_ = nullptr;
    WNDPROC original_ = nullptr;
    RECT shownAt_{};  // the area it last covered on the form
    // A button's glyph stretched to the form's DPI, when that is not 96.
    std::shared_ptr<void> scaledGlyph_;
    std::string gaugeText_;  // what a gauge last showed
    long long gaugeFill_ = -1;
    unsigned deferred_ = 0;     // changes kept back while the form is hidden, one bit each
    bool settingText_ = false;  // our own SetWindowText, not the user's typing
    bool pressed_ = false;      // a button went down on a label or image
    bool tracking_ = false;
    bool swallowChar_ = false;  // the WM_CHAR of a key a handler consumed
};

}  // namespace harbex::ui::win32
