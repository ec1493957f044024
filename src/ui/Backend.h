// What a window system must provide for the kit.
//
// Controls keep their own state and mirror every change into a peer, the
// backend's object for that control (a child window in the Win32 backend, a
// record in the headless one). Input travels the other way: the backend
// calls the control's Do* entry points, through TApplication::Guard so that
// an error escaping a handler is reported and the window stays as it is.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/WindowHandle.h"
#include "ui/Font.h"
#include "ui/ImageList.h"
#include "ui/Picture.h"
#include "ui/Types.h"

namespace harbex::ui {

class TApplication;
class TControl;
class TForm;

// Which property group of a control changed; the peer reads the new state
// from the control.
enum class Change {
    Bounds,
    Caption,
    Visible,
    Enabled,
    Font,
    Style,  // default/cancel, alignment, word wrap, accelerator marks, transparency, read-only
    Value,  // a gauge's progress or range, a check box's state, an edit's text
    Picture,
    TabOrder,
    Cursor,
    Color,
};

class ControlPeer {
public:
    virtual ~ControlPeer() = default;
    virtual void Changed(Change what) = 0;
    virtual void Invalidate() = 0;  // repaint later
    virtual void Repaint() = 0;     // repaint now, without running the message loop
    virtual void SetFocus() = 0;
    virtual bool Focused() const = 0;
    virtual platform::WindowHandle Handle() const = 0;
};

// A form's peer; showing and hiding follow Change::Visible, the icon
// Change::Picture.
class FormPeer : public ControlPeer {
public:
    virtual void BringToFront() = 0;  // activates the window
    virtual void PaintPending() = 0;  // paints what is invalid, nothing else
};

struct TextFlags {
    bool wordWrap = false;
    int wrapWidth = 0;          // used with wordWrap
    bool showAccelChar = true;  // false: "&" is a plain character
};

class Backend {
public:
    virtual ~Backend() = default;

    virtual std::unique_ptr<FormPeer> CreateFormPeer(TForm& form) = 0;
    virtual std::unique_ptr<ControlPeer> CreatePeer(TControl& control, FormPeer& parent) = 0;

    // The extent of a text drawn with a font: widest line by number of
    // lines. Line breaks are "\r\n", "\n" or "\r".
    virtual TSize MeasureText(const TFont& font, const std::string& text, const TextFlags& flags) = 0;
    // Client area to outer size: what borders and caption add.
    virtual TSize FrameExtra(bool bordered) = 0;
    virtual TColor ColorToRGB(TColor color) = 0;
    virtual TSize ScreenSize() = 0;
    // The user chose a high-contrast theme: fixed colours give way to the
    // system's.
    virtual bool HighContrast() = 0;

    // Throws EHarbex(InOut) when the file is missing or no picture.
    virtual TPicture LoadPicture(const std::string& path) = 0;
    // A picture compiled into the program (the Win32 resource name).
    virtual TPicture LoadResourcePicture(const std::string& name) = 0;
    // count pictures of width x height side by side in one picture of the
    // program; magenta (FF00FF) in it is transparent.
    virtual TImageList LoadImageList(const std::string& name, int width, int height, int count) = 0;

    // Runs the message loop until Quit. Posted work runs from the loop.
    virtual void RunLoop(TApplication& app) = 0;
    // Shows the form and runs the message loop until it is closed; the
    // application's other windows take no input meanwhile.
    virtual void RunModal(TForm& form) = 0;
    // Handles what waits now (paints, input, posted work, messages other
    // threads send) and returns at once; long work on the window's thread
    // calls it now and then. An ending program's quit stays for the loop.
    virtual void ProcessMessages(TApplication& app) = 0;
    // The hourglass instead of the pointer, or the pointer back.
    virtual void SetWaitCursor(bool wait) = 0;
    // The shell's small system image list (see platform::Shell), shared:
    // never destroyed through the result.
    virtual TImageList SharedImageList(std::uintptr_t handle, int width, int height) = 0;
    virtual void Quit() = 0;
    // While the program works without its message loop: answers what other
    // windows and programs send (a caption asked for), paints what is
    // invalid, and drops input to the program's windows, so that a click or
    // a key while it works does nothing, then or later.
    virtual void AnswerWhileBusy(TApplication& app) = 0;
    virtual void Post(std::function<void()> work) = 0;

    virtual void SetTitle(const std::string& title) = 0;
    virtual void ShowError(platform::WindowHandle owner, const std::string& title, const std::string& message) = 0;
};

}  // namespace harbex::ui
