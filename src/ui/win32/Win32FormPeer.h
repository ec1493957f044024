// A form's top-level window.
#pragma once

#include <vector>

#include "ui/Backend.h"
#include "ui/Form.h"
#include "ui/win32/Win32Backend.h"
#include "ui/win32/Win32Headers.h"

namespace harbex::ui::win32 {

class Win32Backend;
class Win32ControlPeer;

class Win32FormPeer : public FormPeer {
public:
    Win32FormPeer(Win32Backend& backend, TForm& form);
    ~Win32FormPeer() override;

    void Changed(Change what) override;
    void Invalidate() override;
    void Repaint() override;
    void SetFocus() override;
    bool Focused() const override;
    platform::WindowHandle Handle() const override;
    void BringToFront() override;
    void PaintPending() override;

    HWND Hwnd() const { return hwnd_; }
    TForm& Form() const { return form_; }
    Win32Backend& Backend() const { return backend_; }
    int NextControlId() { return nextId_++; }
    // The kit's units on this window's monitor.
    DpiScale Scale() const { return scale_; }

    // Focus asked for before the window is shown is given when it appears.
    void FocusWhenShown(HWND child) { pendingFocus_ = child; }
    // Gives BS_DEFPUSHBUTTON to the button Enter would press, and takes it
    // from the others.
    void UpdateDefaultLook();
    // Puts the windowed controls in tab order (the order Tab walks).
    void ApplyTabOrder();
    // The pointer is at a screen point: tells the application which
    // control it is over (disabled ones included).
    void PointerAt(POINT screen);
    // Repaints a part of the client area (labels and images live there);
    // the area is in the window's pixels.
    void RepaintArea(const RECT& area, bool now);

    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    static bool IsForm(HWND hwnd);

private:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void ApplyBounds();
    // Moved to a monitor of another DPI: everything is laid out again.
    void DpiChanged(int dpi, const RECT& suggested);
    void Paint(HDC dc, const RECT& area);
    void Command(WPARAM wParam, LPARAM lParam);
    void MoveFocus(bool backwards);
    // A backdrop's front window, HWND_BOTTOM while that is hidden; null for
    // other forms.
    HWND FrontWindow() const;
    // Moves a backdrop below its front window when it is not there.
    void KeepBehindFront();
    // The form's background as OnPaint paints it, as a brush for the
    // controls that stand on it; made again when the size changes.
    HBRUSH BackgroundBrush();
    void DropBackgroundBrush();

    Win32Backend& backend_;
    TForm& form_;
    HWND hwnd_ = nullptr;
    DpiScale scale_;
    HWND pendingFocus_ = nullptr;
    HWND savedFocus_ = nullptr;
    // The children in the order ApplyTabOrder last gave them, top first.
    std::vector<HWND> stacked_;
    int nextId_ = 100;  // clear of IDOK and IDCANCEL
    static constexpr UINT_PTR kRestackTimer = 1;
    int restackChecks_ = 0;
    HBRUSH background_ = nullptr;
    SIZE backgroundSize_{};
    bool tracking_ = false;
};

}  // namespace harbex::ui::win32
