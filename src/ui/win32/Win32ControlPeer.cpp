/*
 * Stands between a control of the kit and the child window that shows it, and keeps the two in
 * step. Changes in the control arrive through Changed, which either sends them on to Apply or
 * holds them back for Flush while the form is hidden. What the user does arrives from the system
 * through Proc and HandleMessage, or as a notification code through Notify, and goes to the
 * control's handlers in the kit's units. The window's own procedure is replaced at creation but
 * kept, and still gets the messages not answered here. Labels and images are painted by the form,
 * so their changes end in a request to repaint an area of it.
 */
#include "ui/win32/Win32ControlPeer.h"

#include <shellapi.h>

#include "common/Errors.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Edit.h"
#include "ui/Form.h"
#include "ui/Gauge.h"
#include "ui/Image.h"
#include "ui/RichView.h"
#include "ui/TreeView.h"
#include "ui/win32/Win32Accessible.h"
#include "ui/win32/Win32Backend.h"
#include "ui/win32/Win32FormPeer.h"

namespace harbex::ui::win32 {
namespace {

// Both creation and ApplyStyle take the tree's bits from here, so a setting added here must also
// join the mask in ApplyStyle, or it could be switched on later but never off. ReadOnly and
// HideSelection work in reverse: their bits are set when the property is false.
DWORD TreeStyle(const TTreeView& tree) {
    DWORD style = 0;
    if (tree.ShowLines()) style |= TVS_HASLINES;
    if (tree.ShowButtons()) style |= TVS_HASBUTTONS;
    if (tree.ShowRoot()) style |= TVS_LINESATROOT;
    if (!tree.ReadOnly()) style |= TVS_EDITLABELS;
    if (!tree.HideSelection()) style |= TVS_SHOWSELALWAYS;
    return style;
}

// What CreateWindowExA is told about a kind of control. The constructor adds WS_CHILD; WS_VISIBLE
// is in none of the styles, so a window starts hidden and MirrorAll shows it once it is complete.
struct WindowKind {
    const char* windowClass;
    DWORD style;
    DWORD exStyle;
};

// Reads the control's properties as they are now. ApplyStyle calls it again for a memo and picks
// out the bits that may change later. An unknown kind throws, before the constructor has made a
// window.
WindowKind KindOf(const TControl& control) {
    switch (control.Kind()) {
        case ControlKind::Label:
        case ControlKind::Image:
            // Drawn by the form; the window carries text and place for
            // screen readers and takes the mouse.
            return {"STATIC", SS_LEFT | SS_NOTIFY, WS_EX_TRANSPARENT};
        case ControlKind::Button: return {"BUTTON", WS_TABSTOP | BS_PUSHBUTTON, 0};
        case ControlKind::CheckBox:
            // BS_CHECKBOX rather than the automatic style: a click does not tick the box by
            // itself. It arrives as BN_CLICKED, and the mark moves when the control's new state
            // comes back through Change::Value.
            return {"BUTTON",
                    WS_TABSTOP | BS_CHECKBOX | (static_cast<const TCheckBox&>(control).WordWrap() ? BS_MULTILINE : 0u),
                    0};
        case ControlKind::RadioButton:
            // The kit keeps the group's states, as it does a check box's.
            return {"BUTTON",
                    WS_TABSTOP | BS_RADIOBUTTON |
                        (static_cast<const TCheckBox&>(control).WordWrap() ? BS_MULTILINE : 0u),
                    0};
        case ControlKind::Edit: return {"EDIT", WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE};
        case ControlKind::Memo: {
            const auto& memo = static_cast<const TMemo&>(control);
            // Without ES_AUTOHSCROLL a multiline edit wraps its lines at the window's edge, so a
            // memo wraps exactly when it has no horizontal scroll bar.
            return {"EDIT",
                    WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL | (memo.VerticalScrollBar() ? WS_VSCROLL : 0u) |
                        (memo.HorizontalScrollBar() ? WS_HSCROLL | ES_AUTOHSCROLL : 0u) |
                        (memo.WantReturns() ? ES_WANTRETURN : 0u),
                    WS_EX_CLIENTEDGE};
        }
        case ControlKind::Gauge: return {kGaugeClass, 0, WS_EX_STATICEDGE};
        case ControlKind::TreeView:
            return {WC_TREEVIEWA, WS_TABSTOP | TreeStyle(static_cast<const TTreeView&>(control)), WS_EX_CLIENTEDGE};
        case ControlKind::RichView: {
            const auto& view = static_cast<const TRichView&>(control);
            // The class exists only once the rich edit library is loaded, which the backend's
            // CreatePeer does before it makes this peer.
            return {"RichEdit20A",
                    WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL | (view.ReadOnly() ? ES_READONLY : 0u) |
                        (view.VerticalScrollBar() ? WS_VSCROLL : 0u),
                    WS_EX_CLIENTEDGE};
        }
        default: throw EHarbex("This kind of control cannot be shown.");
    }
}

// The window's text: what screen readers and UI drivers read as the
// control's name. A button that shows only a glyph is named after its hint.
std::string WindowText(const TControl& control) {
    if (control.Kind() == ControlKind::Image) return "";
    // A button with a glyph and the caption "Next" is still named "Next"; the hint steps in only
    // when the caption is empty.
    if (control.Kind() == ControlKind::Button && control.Caption().empty() &&
        !static_cast<const TButton&>(control).Glyph().Empty())
        return control.Hint();
    return control.Caption();
}

// Shift, Control and Alt, in that order. GetKeyState returns a negative number while a key is
// down, as of the message being handled rather than of this instant.
TShiftState KeyShift() { return {GetKeyState(VK_SHIFT) < 0, GetKeyState(VK_CONTROL) < 0, GetKeyState(VK_MENU) < 0}; }

}  // namespace

// The window is made first, then tied to this peer, then given the rest of the control's state.
// Messages sent during creation still go to the window class's own procedure, so none reaches a
// peer that is half built.
Win32ControlPeer::Win32ControlPeer(Win32Backend& backend, TControl& control, Win32FormPeer& form)
    : backend_(backend), control_(control), form_(form) {
    WindowKind kind = KindOf(control_);
    const std::string text = WindowText(control_);
    // The size comes from the scaled edges, not from scaling the width. At 120 dpi a control from
    // 7 to 9 has its edges at 8.75 and 11.25, rounded to 9 and 11: 2 pixels wide, where the width
    // alone would give 3.
    RECT at = form_.Scale().Rect(control_.BoundsRect());
    // For a child window the menu argument carries its identifier, here the form's next free
    // number.
    hwnd_ = CreateWindowExA(kind.exStyle, kind.windowClass, text.c_str(), WS_CHILD | kind.style, at.left, at.top,
                            at.right - at.left, at.bottom - at.top, form_.Hwnd(),
                            reinterpret_cast<HMENU>(static_cast<UINT_PTR>(form_.NextControlId())), backend_.Instance(),
                            nullptr);
    if (!hwnd_) FailToCreate(kind.windowClass);
    // Set before the procedure is replaced: Proc finds the peer here, and without it would hand
    // messages to DefWindowProcA, past the control's own code.
    SetWindowLongPtrA(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    original_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Win32ControlPeer::Proc)));
    MirrorAll();
}

Win32ControlPeer::~Win32ControlPeer() {
    // As when it is hidden: the form keeps the focus, no other control.
    if (GetFocus() == hwnd_) ::SetFocus(form_.Hwnd());
    RECT area = shownAt_;
    // The old procedure returns before the peer is unhooked and the window destroyed. The last
    // messages then reach the system control, which frees its data on them, and not a peer that is
    // going away.
    SetWindowLongPtrA(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original_));
    SetWindowLongPtrA(hwnd_, GWLP_USERDATA, 0);
    DestroyWindow(hwnd_);
    // After the window is gone, so that the form paints what lay behind the label or image.
    if (Graphic()) form_.RepaintArea(area, false);
}

// The peer of a window, or null for a null handle or a window that is not a control of the kit.
// The procedure is compared first because another window's user data may hold anything, and must
// not be read as a peer.
Win32ControlPeer* Win32ControlPeer::FromWindow(HWND hwnd) {
    if (!hwnd || GetWindowLongPtrA(hwnd, GWLP_WNDPROC) != reinterpret_cast<LONG_PTR>(&Win32ControlPeer::Proc))
        return nullptr;
    return reinterpret_cast<Win32ControlPeer*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
}

// True for the kinds whose window paints nothing itself. Invalidating such a window changes
// nothing on screen; its changes must go through the form's RepaintArea.
bool Win32ControlPeer::Graphic() const {
    return control_.Kind() == ControlKind::Label || control_.Kind() == ControlKind::Image;
}

// Brings a new window level with its control. Caption and bounds are missing here because
// CreateWindowExA already took them; the value may be held back by Changed until the form is
// shown.
void Win32ControlPeer::MirrorAll() {
    SendMessageA(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(backend_.Font(control_.Font(), form_.Scale().dpi)), FALSE);
    EnableWindow(hwnd_, control_.Enabled());
    ApplyStyle();
    Changed(Change::Value);
    Changed(Change::Picture);
    form_.ApplyTabOrder();
    shownAt_ = form_.Scale().Rect(control_.BoundsRect());
    // Shown last, when font, style and picture are in place, and without activating it, so the
    // focus stays where it is.
    if (control_.Visible()) ShowWindow(hwnd_, SW_SHOWNA);
    if (Graphic()) form_.RepaintArea(shownAt_, false);
    if (control_.Kind() == ControlKind::Button) form_.UpdateDefaultLook();
}

// Carries style properties to a window that already exists. Each case clears just the bits the kit
// sets and puts back the current ones, so that others, such as WS_VISIBLE, survive. Rescale relies
// on it too, for the tree's indent.
void Win32ControlPeer::ApplyStyle() {
    switch (control_.Kind()) {
        case ControlKind::Button: form_.UpdateDefaultLook(); break;
        case ControlKind::Edit:
        case ControlKind::Memo: {
            const auto& edit = static_cast<const TEdit&>(control_);
            // A message rather than a style bit: an edit control ignores ES_READONLY when it is
            // changed after creation.
            SendMessageA(hwnd_, EM_SETREADONLY, edit.ReadOnly(), 0);
            DWORD tabStop = DWORD(GetWindowLongA(hwnd_, GWL_STYLE)) & ~DWORD(WS_TABSTOP);
            SetWindowLongA(hwnd_, GWL_STYLE, LONG(tabStop | (edit.TabStop() ? WS_TABSTOP : 0u)));
            // A length of 0 gives the system's largest limit, not an empty box. The limit holds
            // for what the user enters, not for text the program sets.
            SendMessageA(hwnd_, EM_LIMITTEXT, edit.MaxLength(), 0);
            if (control_.Kind() == ControlKind::Memo) {
                DWORD style = DWORD(GetWindowLongA(hwnd_, GWL_STYLE)) & ~DWORD(WS_VSCROLL | ES_WANTRETURN);
                style |= KindOf(control_).style & (WS_VSCROLL | ES_WANTRETURN);
                SetWindowLongA(hwnd_, GWL_STYLE, LONG(style));
                // The scroll bar belongs to the window's frame, which the system works out again
                // only when told that it changed. The other flags make it ignore the zero position
                // and size.
                SetWindowPos(hwnd_, nullptr, 0, 0, 0, 0,
                             SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
            }
            break;
        }
        case ControlKind::CheckBox:
        case ControlKind::RadioButton: {
            DWORD style = DWORD(GetWindowLongA(hwnd_, GWL_STYLE)) & ~DWORD(BS_MULTILINE);
            if (static_cast<const TCheckBox&>(control_).WordWrap()) style |= BS_MULTILINE;
            SetWindowLongA(hwnd_, GWL_STYLE, LONG(style));
            InvalidateRect(hwnd_, nullptr, TRUE);
            break;
        }
        case ControlKind::TreeView: {
            const auto& tree = static_cast<const TTreeView&>(control_);
            const DWORD mask = TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT | TVS_EDITLABELS | TVS_SHOWSELALWAYS;
            DWORD style = (DWORD(GetWindowLongA(hwnd_, GWL_STYLE)) & ~mask) | TreeStyle(tree);
            SetWindowLongA(hwnd_, GWL_STYLE, LONG(style));
            // The indent is in the kit's units, so it must be sent again whenever the form's DPI
            // changes.
            SendMessageA(hwnd_, TVM_SETINDENT, WPARAM(form_.Scale()(tree.Indent())), 0);
            InvalidateRect(hwnd_, nullptr, TRUE);
            break;
        }
        case ControlKind::RichView: {
            const auto& view = static_cast<const TRichView&>(control_);
            SendMessageA(hwnd_, EM_SETREADONLY, view.ReadOnly(), 0);
            DWORD style = DWORD(GetWindowLongA(hwnd_, GWL_STYLE)) & ~DWORD(WS_VSCROLL);
            if (view.VerticalScrollBar()) style |= WS_VSCROLL;
            SetWindowLongA(hwnd_, GWL_STYLE, LONG(style));
            // As for the memo, the frame has to be computed again before the scroll bar comes or
            // goes.
            SetWindowPos(hwnd_, nullptr, 0, 0, 0, 0,
                         SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
            break;
        }
        default: break;
    }
}

void Win32ControlPeer::Changed(Change what) {
    // The run changes a caption, a size and a gauge for every file it
    // installs. On a hidden form (the silent session's) nobody sees them,
    // and each would cost a round trip to the window system: they are kept
    // back until the form is shown.
    if ((what == Change::Caption || what == Change::Bounds || what == Change::Value) &&
        !IsWindowVisible(form_.Hwnd())) {
        // One bit for each kind of change, without the value: Apply reads the control as it is
        // then. A hundred captions set while the form is hidden end in a single call with the last
        // one.
        deferred_ |= 1u << static_cast<unsigned>(what);
        return;
    }
    Apply(what);
}

// Catches up on what Changed held back. It calls Apply directly, since Changed would put the work
// off again if the form were still hidden.
void Win32ControlPeer::Flush() {
    const unsigned deferred = deferred_;
    // Cleared before the work, so that a change held back while it runs keeps its bit for the next
    // time.
    deferred_ = 0;
    // Must name the same kinds as the test in Changed; the bit of one missing here would be
    // cleared and its change lost.
    for (Change what : {Change::Caption, Change::Bounds, Change::Value})
        if (deferred & (1u << static_cast<unsigned>(what))) Apply(what);
}

// Renews what depends on the form's DPI: place, font height, tree indent and the scaled copy of a
// glyph. It bypasses Changed, so a hidden form is rescaled at once too.
void Win32ControlPeer::Rescale() {
    Apply(Change::Bounds);
    Apply(Change::Font);
    ApplyStyle();
    Apply(Change::Picture);
}

// Makes one kind of change visible. Cases that leave the switch with break reach the repaint of a
// label or image at the end; those that return have seen to their painting or need none there.
void Win32ControlPeer::Apply(Change what) {
    const bool graphic = Graphic();
    switch (what) {
        case Change::Bounds: {
            // A moved label must also vanish from its old place, so the form repaints both. From
            // 10-50 to 40-80 across, it repaints 10-80.
            RECT before = shownAt_, now = form_.Scale().Rect(control_.BoundsRect()), both;
            SetWindowPos(hwnd_, nullptr, now.left, now.top, now.right - now.left, now.bottom - now.top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
            shownAt_ = now;
            UnionRect(&both, &before, &now);
            if (graphic) form_.RepaintArea(both, false);
            return;
        }
        case Change::Caption:
            if (control_.Kind() != ControlKind::Image) {
                // Setting the text of an edit box makes the system report EN_CHANGE before the
                // call returns. The flag lets Notify tell this from the user's typing.
                settingText_ = true;
                SetWindowTextA(hwnd_, WindowText(control_).c_str());
                settingText_ = false;
            }
            break;
        case Change::Visible:
            // A control that disappears leaves the focus with the form, not
            // with another control: the page shown next gives it where it
            // belongs (and a row's edit box takes it when nothing has it).
            if (!control_.Visible() && GetFocus() == hwnd_) ::SetFocus(form_.Hwnd());
            ShowWindow(hwnd_, control_.Visible() ? SW_SHOWNA : SW_HIDE);
            form_.UpdateDefaultLook();
            break;
        case Change::Enabled:
            EnableWindow(hwnd_, control_.Enabled());
            form_.UpdateDefaultLook();
            break;
        case Change::Font:
            // The last argument asks the window to redraw itself. For a label or image that would
            // be pointless; the form repaints it below.
            SendMessageA(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(backend_.Font(control_.Font(), form_.Scale().dpi)),
                         !graphic);
            break;
        case Change::Style: ApplyStyle(); break;
        case Change::Value:
            if (control_.Kind() == ControlKind::CheckBox || control_.Kind() == ControlKind::RadioButton) {
                // Setting the mark this way sends no BN_CLICKED, so it does not come back as a
                // click.
                SendMessageA(hwnd_, BM_SETCHECK,
                             static_cast<TCheckBox&>(control_).Checked() ? BST_CHECKED : BST_UNCHECKED, 0);
            } else if (control_.Kind() == ControlKind::Gauge) {
                // The run moves the gauge for every piece it writes; only a
                // change that shows (the percentage or a pixel of the bar)
                // reaches the window.
                auto& gauge = static_cast<TGauge&>(control_);
                const std::string text = gauge.PercentText();
                const long long range = gauge.MaxValue() - gauge.MinValue();
                // The filled width in the kit's units, rounded down; an empty range gives 0
                // instead of a division by zero. With a range of 0 to 1,000,000 and a width of
                // 200, a progress of 12,000 and one of 14,999 both give 2, and 15,000 gives 3. The
                // product is taken in floating point, so that large values do not overflow an
                // integer.
                const long long fill =
                    range > 0 ? static_cast<long long>(static_cast<long double>(gauge.Progress() - gauge.MinValue()) *
                                                       control_.Width() / range)
                              : 0;
                if (text == gaugeText_ && fill == gaugeFill_) return;
                gaugeText_ = text;
                gaugeFill_ = fill;
                SetWindowTextA(hwnd_, text.c_str());
                InvalidateRect(hwnd_, nullptr, FALSE);
            }
            return;
        case Change::Picture:
            if (control_.Kind() == ControlKind::Button) {
                const TPicture& glyph = static_cast<TButton&>(control_).Glyph();
                // Both bits go first, because the glyph may have changed from icon to bitmap or be
                // gone; with neither, the button shows its text.
                DWORD style = DWORD(GetWindowLongA(hwnd_, GWL_STYLE)) & ~DWORD(BS_BITMAP | BS_ICON);
                if (!glyph.Empty()) style |= glyph.kind == TPicture::Kind::Icon ? BS_ICON : BS_BITMAP;
                SetWindowLongA(hwnd_, GWL_STYLE, LONG(style));
                // Glyphs are drawn for 96 dpi; elsewhere a copy of the form's
                // size takes their place.
                void* shown = glyph.native.get();
                scaledGlyph_.reset();
                const DpiScale scale = form_.Scale();
                // Icons keep their size. If the stretched copy cannot be made, the original bitmap
                // is shown unscaled.
                if (shown && glyph.kind == TPicture::Kind::Bitmap && scale.dpi != 96) {
                    if (HBITMAP scaled =
                            StretchedBitmap(static_cast<HBITMAP>(shown), scale(glyph.width), scale(glyph.height))) {
                        // The button only borrows the bitmap, so this peer owns the copy and keeps
                        // it until the next picture change or its own end.
                        scaledGlyph_ =
                            std::shared_ptr<void>(scaled, [](void* h) { DeleteObject(static_cast<HGDIOBJ>(h)); });
                        shown = scaled;
                    }
                }
                // Without a glyph the handle is null, which takes the earlier image off the
                // button.
                SendMessageA(hwnd_, BM_SETIMAGE, glyph.kind == TPicture::Kind::Icon ? IMAGE_ICON : IMAGE_BITMAP,
                             reinterpret_cast<LPARAM>(shown));
                // The name depends on the glyph: a button without a caption takes its hint when it
                // gains one, and loses it again with the glyph.
                SetWindowTextA(hwnd_, WindowText(control_).c_str());
                InvalidateRect(hwnd_, nullptr, TRUE);
            }
            break;
        case Change::TabOrder: form_.ApplyTabOrder(); return;
        case Change::Color: InvalidateRect(hwnd_, nullptr, TRUE); break;
        case Change::Cursor: return;
    }
    if (graphic) form_.RepaintArea(shownAt_, false);
}

// Marks the control for painting when the queue is next served; Repaint is for work that cannot
// wait for that.
void Win32ControlPeer::Invalidate() {
    if (Graphic()) {
        form_.RepaintArea(shownAt_, false);
    } else {
        InvalidateRect(hwnd_, nullptr, TRUE);
    }
}

// RDW_UPDATENOW paints before the call returns, so the control is up to date even if the caller
// does not go back to the message loop. On a hidden form there is nothing to draw.
void Win32ControlPeer::Repaint() {
    if (!IsWindowVisible(form_.Hwnd())) return;
    if (Graphic()) {
        form_.RepaintArea(shownAt_, true);
    } else {
        RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    }
}

void Win32ControlPeer::SetFocus() {
    // A request for a hidden or disabled control is dropped, not remembered. One that only comes
    // before the form is shown is left with the form, below.
    if (!control_.Visible() || !control_.Enabled()) return;
    if (!IsWindowVisible(form_.Hwnd())) {
        form_.FocusWhenShown(hwnd_);
        return;
    }
    ::SetFocus(hwnd_);
    form_.UpdateDefaultLook();
}

bool Win32ControlPeer::Focused() const { return GetFocus() == hwnd_; }

platform::WindowHandle Win32ControlPeer::Handle() const { return FromHwnd(hwnd_); }

// Turns the code a system control reports to its parent into the control's own event. Codes not
// named here are ignored.
void Win32ControlPeer::Notify(UINT code) {
    TApplication& app = control_.Form().Application();
    switch (control_.Kind()) {
        case ControlKind::Button:
        case ControlKind::CheckBox:
        case ControlKind::RadioButton:
            if (code == BN_CLICKED) app.Guard([&] { control_.DoClick(); });
            break;
        case ControlKind::Edit:
        case ControlKind::Memo:
            if (code == EN_CHANGE && !settingText_) {
                int length = GetWindowTextLengthA(hwnd_);
                // The length leaves out the closing zero, so the buffer has one byte more: 4 for
                // "abc". The reported length may exceed the real one, so the text is then cut to
                // what was copied.
                std::string text(std::size_t(length) + 1, '\0');
                text.resize(std::size_t(GetWindowTextA(hwnd_, text.data(), length + 1)));
                app.Guard([&] { static_cast<TEdit&>(control_).DoTextEdited(std::move(text)); });
            }
            break;
        default: break;
    }
}

// Reports presses and releases in the kit's units; at 144 dpi pixel 30 becomes 20. For labels and
// images it also works out the click, which no system control does for them.
void Win32ControlPeer::MouseButton(UINT message, WPARAM wParam, LPARAM lParam) {
    TApplication& app = control_.Form().Application();
    TMouseButton button = TMouseButton::Left;
    if (message == WM_RBUTTONDOWN || message == WM_RBUTTONUP || message == WM_RBUTTONDBLCLK)
        button = TMouseButton::Right;
    if (message == WM_MBUTTONDOWN || message == WM_MBUTTONUP || message == WM_MBUTTONDBLCLK)
        button = TMouseButton::Middle;
    // A double click counts as a press: the system sends it in place of the second button-down
    // message, and the handler would otherwise see a release without a press.
    const bool down = message != WM_LBUTTONUP && message != WM_RBUTTONUP && message != WM_MBUTTONUP;
    const int x = form_.Scale().Back(GET_X_LPARAM(lParam)), y = form_.Scale().Back(GET_Y_LPARAM(lParam));
    // Mouse messages carry Shift and Control but not Alt, which has to be asked for.
    TShiftState shift{(wParam & MK_SHIFT) != 0, (wParam & MK_CONTROL) != 0, GetKeyState(VK_MENU) < 0};
    if (down) {
        // Labels and images follow the pointer until the release, wherever it goes.
        if (Graphic()) {
            SetCapture(hwnd_);
            pressed_ = true;
        }
        app.Guard([&] { control_.DoMouseDown(button, shift, x, y); });
        return;
    }
    if (Graphic()) {
        // Released only if this window still holds it; another may have taken the capture since
        // the press.
        if (GetCapture() == hwnd_) ReleaseCapture();
        // A release alone is no click: the press must have begun on this control, and the pointer
        // must be back inside it.
        const bool wasPressed = pressed_;
        pressed_ = false;
        // Under capture the position can be negative or beyond the control. The far edges are
        // outside: at a width of 100, 99 counts and 100 does not.
        const bool inside = x >= 0 && y >= 0 && x < control_.Width() && y < control_.Height();
        if (button == TMouseButton::Left && wasPressed && inside) app.Guard([&] { control_.DoClick(); });
    }
    app.Guard([&] { control_.DoMouseUp(button, shift, x, y); });
}

// Cases that return have answered the message; those that break let it go on to the system
// control's own procedure at the end, so a handler called here runs before that.
LRESULT Win32ControlPeer::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    TApplication& app = control_.Form().Application();
    const bool graphic = Graphic();
    switch (message) {
        case WM_MOUSEMOVE: {
            POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            RECT client;
            GetClientRect(hwnd_, &client);
            // While the mouse is captured, moves arrive from outside the window too. The form then
            // decides from the screen position what the pointer is over.
            if (PtInRect(&client, at)) {
                app.MouseOver(&control_);
            } else {
                POINT screen = at;
                ClientToScreen(hwnd_, &screen);
                form_.PointerAt(screen);
            }
            // The system reports the pointer's leaving once per request, so tracking is asked for
            // again on the first move after each WM_MOUSELEAVE. If the request fails, the next
            // move tries again.
            if (!tracking_) {
                TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, hwnd_, 0};
                tracking_ = TrackMouseEvent(&track);
            }
            TShiftState shift{(wParam & MK_SHIFT) != 0, (wParam & MK_CONTROL) != 0, false};
            const DpiScale scale = form_.Scale();
            app.Guard([&] { control_.DoMouseMove(shift, scale.Back(at.x), scale.Back(at.y)); });
            break;
        }
        case WM_MOUSELEAVE: {
            tracking_ = false;
            // WM_MOUSELEAVE carries no position, so the pointer is asked where it is now.
            POINT screen;
            GetCursorPos(&screen);
            form_.PointerAt(screen);
            break;
        }
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDBLCLK:
        case WM_MBUTTONDBLCLK:
            MouseButton(message, wParam, lParam);
            if (graphic) return 0;
            break;
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
        case WM_MBUTTONUP:
            if (graphic) {
                MouseButton(message, wParam, lParam);
                return 0;
            } else {
                // The button's own handling sends BN_CLICKED: the click comes first.
                LRESULT result = CallWindowProcA(original_, hwnd_, message, wParam, lParam);
                MouseButton(message, wParam, lParam);
                return result;
            }
        case WM_KEYDOWN: {
            TKey key = TKey(wParam);
            app.Guard([&] { control_.DoKeyDown(key, KeyShift()); });
            // A handler takes a key by setting it to 0. The control then never sees it, and the
            // character made from the same key is dropped when its WM_CHAR comes.
            if (key == 0) {
                swallowChar_ = true;
                return 0;
            }
            // A tree view asks for Enter (below) so that its handler sees
            // it first; what it leaves is the form's, as in a dialog.
            if (wParam == VK_RETURN && control_.Kind() == ControlKind::TreeView) {
                // Enter is used up even when the form has no default button.
                if (TButton* button = control_.Form().DefaultButton()) app.Guard([&] { button->Click(); });
                swallowChar_ = true;
                return 0;
            }
            break;
        }
        case WM_CHAR:
            // The character of a key a handler took does not beep or search.
            if (swallowChar_) {
                swallowChar_ = false;
                return 0;
            }
            break;
        case WM_GETDLGCODE: {
            // The dialog manager, called from the backend's Dispatch, asks here which keys the
            // control wants. The control's own answer comes first, and only the bits that differ
            // for the kit are changed.
            LRESULT code = CallWindowProcA(original_, hwnd_, message, wParam, lParam);
            if (control_.Kind() == ControlKind::Memo && !static_cast<TMemo&>(control_).WantReturns())
                code &= ~LRESULT(DLGC_WANTALLKEYS);
            // With no message attached the question is a general one. Enter is claimed only when
            // it is the very key in question, so Tab and Escape still work as in any dialog.
            if (control_.Kind() == ControlKind::TreeView && lParam) {
                const MSG* key = reinterpret_cast<const MSG*>(lParam);
                if (key->message == WM_KEYDOWN && key->wParam == VK_RETURN) code |= DLGC_WANTMESSAGE;
            }
            // A document to read: Tab and Enter stay the form's.
            if (control_.Kind() == ControlKind::RichView && static_cast<TRichView&>(control_).ReadOnly())
                code &= ~LRESULT(DLGC_WANTALLKEYS | DLGC_WANTTAB);
            return code;
        }
        case WM_SETFOCUS:
        case WM_KILLFOCUS: {
            // The control settles its focus first, so that the form judges the default button by
            // the new state.
            LRESULT result = CallWindowProcA(original_, hwnd_, message, wParam, lParam);
            form_.UpdateDefaultLook();
            return result;
        }
        case WM_PAINT:
            if (graphic) {
                PAINTSTRUCT ps;
                // Nothing is drawn, but the pair marks the window as painted; without it the
                // system would go on sending WM_PAINT.
                BeginPaint(hwnd_, &ps);
                EndPaint(hwnd_, &ps);
                return 0;
            }
            break;
        case WM_ERASEBKGND:
            // Claims the background is erased, so that what the form painted there stays.
            if (graphic) return 1;
            break;
        case WM_GETOBJECT:
            // Screen readers ask: the tree's check states and the gauge's
            // value are the kit's to tell.
            if (control_.Kind() == ControlKind::TreeView || control_.Kind() == ControlKind::Gauge) {
                if (LRESULT object = AccessibleObjectOf(hwnd_, wParam, lParam)) return object;
            }
            break;
        case WM_DROPFILES:
            if (control_.Kind() == ControlKind::TreeView) {
                DroppedFiles(reinterpret_cast<HDROP>(wParam));
                return 0;
            }
            break;
        default: break;
    }
    return CallWindowProcA(original_, hwnd_, message, wParam, lParam);
}

// Gives the dropped files to the tree with the place of the drop and the keys held. The paths are
// copied out first, as the handle is finished with at the end.
void Win32ControlPeer::DroppedFiles(HDROP drop) {
    POINT at{};
    // Only a drop on the client area counts; the handle goes in every case.
    if (DragQueryPoint(drop, &at)) {
        std::vector<std::string> files;
        // This index asks for the number of files instead of a name.
        const UINT count = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
        for (UINT i = 0; i < count; ++i) {
            char name[MAX_PATH + 1] = {};
            DragQueryFileA(drop, i, name, sizeof name);
            files.push_back(name);
        }
        TShiftState shift = KeyShift();
        auto& tree = static_cast<TTreeView&>(control_);
        const DpiScale scale = form_.Scale();
        control_.Form().Application().Guard(
            [&] { tree.DoDropFiles(scale.Back(at.x), scale.Back(at.y), files, shift); });
    }
    DragFinish(drop);
}

// A window without a peer, as after its user data is cleared, gets the system's default handling.
LRESULT CALLBACK Win32ControlPeer::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* peer = reinterpret_cast<Win32ControlPeer*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (!peer) return DefWindowProcA(hwnd, message, wParam, lParam);
    return peer->HandleMessage(message, wParam, lParam);
}

}  // namespace harbex::ui::win32
