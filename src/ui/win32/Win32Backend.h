// The kit on the Win32 API: every control is a child window of its form.
//
// Labels and images are STATIC windows too, so that screen readers and UI
// drivers find their text and place, but the form paints them (after its
// OnPaint, in creation order) so that they are truly transparent over a
// painted background. Buttons, check boxes, edits and memos are the
// system's controls; the gauge is a small window class of its own whose
// window text is its percentage.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>

#include "ui/Backend.h"
#include "ui/win32/Win32Headers.h"

namespace harbex::ui::win32 {

class Win32Backend : public Backend {
public:
    explicit Win32Backend(HINSTANCE instance);
    ~Win32Backend() override;

    std::unique_ptr<FormPeer> CreateFormPeer(TForm& form) override;
    std::unique_ptr<ControlPeer> CreatePeer(TControl& control, FormPeer& parent) override;
    TSize MeasureText(const TFont& font, const std::string& text, const TextFlags& flags) override;
    TSize FrameExtra(bool bordered) override;
    TColor ColorToRGB(TColor color) override;
    TSize ScreenSize() override;
    bool HighContrast() override;
    TPicture LoadPicture(const std::string& path) override;
    TPicture LoadResourcePicture(const std::string& name) override;
    TImageList LoadImageList(const std::string& name, int width, int height, int count) override;
    void RunLoop(TApplication& app) override;
    void ProcessMessages(TApplication& app) override;
    void RunModal(TForm& form) override;
    void SetWaitCursor(bool wait) override;
    TImageList SharedImageList(std::uintptr_t handle, int width, int height) override;
    void Quit() override;
    void AnswerWhileBusy(TApplication& app) override;
    void Post(std::function<void()> work) override;
    void SetTitle(const std::string& title) override { title_ = title; }
    void ShowError(platform::WindowHandle owner, const std::string& title, const std::string& message) override;

    HINSTANCE Instance() const { return instance_; }
    // One GDI font per distinct name, size, style and DPI; kept until the end.
    HFONT Font(const TFont& font, int dpi);
    HFONT Font(const TFont& font) { return Font(font, systemDpi_); }
    // The DPI text is measured at and that forms start with.
    int SystemDpi() const { return systemDpi_; }
    // The DPI of a window's monitor where the system tells it, else the
    // system's.
    int WindowDpi(HWND hwnd) const;
    // The application whose forms this backend shows (the first form's).
    TApplication* App() const { return app_; }
    void SetApp(TApplication& app) { app_ = &app; }

    // Window styles of a form, shared by the frame computation and the peer.
    static DWORD FormStyle(bool bordered, bool systemMenu, bool minimize, bool maximize);

    // Runs one posted item (from the post window's procedure).
    void RunOnePosted();

private:
    HWND PostWindow();
    void Dispatch(TApplication& app, MSG& message);
    HINSTANCE instance_;
    int systemDpi_ = 96;
    HWND postWindow_ = nullptr;
    std::deque<std::function<void()>> posted_;
    std::map<std::string, HFONT> fonts_;
    // Text is measured on a memory DC like the screen, made once: asking
    // for the screen's DC is a round trip to the window system, and a run
    // measures a caption for every file it installs.
    HDC measureDc_ = nullptr;
    HGDIOBJ measureFont_ = nullptr;  // what the DC held before our fonts
    TApplication* app_ = nullptr;
    HCURSOR savedCursor_ = nullptr;  // the pointer the hourglass replaced
    std::string title_;
    // When AnswerWhileBusy last looked at the queue (GetTickCount), and
    // whether it ever did.
    DWORD lastBusyAnswer_ = 0;
    bool busyAnswered_ = false;
    bool running_ = false;
    bool quit_ = false;
};

// The kit's units are pixels at 96 dpi; a window of another DPI scales
// them here. Edges are scaled rather than sizes, so that controls that
// meet at 96 dpi meet at every DPI; MulDiv rounds as the system's own
// scaling does, and at 96 dpi every value stays as it is.
struct DpiScale {
    int dpi = 96;
    int operator()(int value) const { return dpi == 96 ? value : MulDiv(value, dpi, 96); }
    // A window's pixels back to the kit's units (mouse positions).
    int Back(int pixels) const { return dpi == 96 ? pixels : MulDiv(pixels, 96, dpi); }
    // A measured extent back to the kit's units, rounded up so that the
    // place made for a text never ends short of it.
    int BackUp(int pixels) const { return dpi == 96 ? pixels : (pixels * 96 + dpi - 1) / dpi; }
    RECT Rect(const TRect& r) const {
        return RECT{(*this)(r.left), (*this)(r.top), (*this)(r.right), (*this)(r.bottom)};
    }
};

// A copy of a bitmap stretched to a size, pixel by pixel (no smoothing);
// null when the system refuses.
HBITMAP StretchedBitmap(HBITMAP source, int width, int height);

// The error for a window or window library the system refused: what it
// was, and the system's error code, for the user to pass on.
[[noreturn]] void FailToCreate(const char* what);

// Window classes registered by the backend.
inline constexpr const char* kFormClass = "HarbexForm";
inline constexpr const char* kGaugeClass = "HarbexGauge";
inline constexpr const char* kPostClass = "HarbexPost";
inline constexpr UINT kPostedWork = WM_APP + 1;
inline constexpr UINT kActivated = WM_APP + 2;
// Posted by a backdrop to itself when the user clicked it.
inline constexpr UINT kBackdropClicked = WM_APP + 3;
// WM_DPICHANGED, which older headers lack.
inline constexpr UINT kDpiChanged = 0x02E0;

inline HWND ToHwnd(platform::WindowHandle handle) { return reinterpret_cast<HWND>(handle); }
inline platform::WindowHandle FromHwnd(HWND hwnd) { return reinterpret_cast<platform::WindowHandle>(hwnd); }

}  // namespace harbex::ui::win32
