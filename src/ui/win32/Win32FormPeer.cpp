#include "ui/win32/Win32FormPeer.h"

#include <algorithm>

#include "common/Errors.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/win32/Win32Backend.h"
#include "ui/win32/Win32ControlPeer.h"
#include "ui/win32/Win32Paint.h"

namespace harbex::ui::win32 {
namespace {

// Null before WM_NCCREATE has stored the peer and again once the destructor has begun, so callers
// must test the result.
Win32FormPeer* FromWindow(HWND hwnd) {
    return reinterpret_cast<Win32FormPeer*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
}

}  // namespace

Win32FormPeer::Win32FormPeer(Win32Backend& backend, TForm& form) : backend_(backend), form_(form) {
    const auto& icons = form_.BorderIcons();
    DWORD style = Win32Backend::FormStyle(form_.BorderStyle() == TBorderStyle::Single, icons.systemMenu, icons.minimize,
                                          icons.maximize);
    hwnd_ = CreateWindowExA(WS_EX_CONTROLPARENT, kFormClass, form_.Caption().c_str(), style, CW_USEDEFAULT,
                            CW_USEDEFAULT, 100, 100, nullptr, nullptr, backend_.Instance(), this);
    if (!hwnd_) FailToCreate(kFormClass);
    scale_.dpi = backend_.WindowDpi(hwnd_);
    ApplyBounds();
}

Win32FormPeer::~Win32FormPeer() {
    // The link goes first: the messages DestroyWindow sends then fall through to DefWindowProcA
    // instead of reaching a form and peer that are being torn down.
    SetWindowLongPtrA(hwnd_, GWLP_USERDATA, 0);
    DestroyWindow(hwnd_);
    DropBackgroundBrush();
}

// The class name is compared before the user data is read, because another class may keep
// something quite different there. A window of the right class whose peer is gone does not count
// as a form.
bool Win32FormPeer::IsForm(HWND hwnd) {
    char name[32];
    return GetClassNameA(hwnd, name, sizeof name) && lstrcmpA(name, kFormClass) == 0 && FromWindow(hwnd);
}

void Win32FormPeer::ApplyBounds() {
    const auto& icons = form_.BorderIcons();
    bool bordered = form_.BorderStyle() == TBorderStyle::Single;
    DWORD style = Win32Backend::FormStyle(bordered, icons.systemMenu, icons.minimize, icons.maximize);
    DWORD visible = GetWindowLongA(hwnd_, GWL_STYLE) & WS_VISIBLE;
    SetWindowLongA(hwnd_, GWL_STYLE, LONG(style | visible));
    // A backdrop has no task bar button: the window in front of it has.
    DWORD exStyle = DWORD(GetWindowLongA(hwnd_, GWL_EXSTYLE)) & ~DWORD(WS_EX_TOOLWINDOW);
    if (form_.BackdropOf()) exStyle |= WS_EX_TOOLWINDOW;
    SetWindowLongA(hwnd_, GWL_EXSTYLE, LONG(exStyle));
    // The client area is exactly the size asked for.
    RECT outer{0, 0, scale_(form_.ClientWidth()), scale_(form_.ClientHeight())};
    AdjustWindowRectEx(&outer, style, FALSE, WS_EX_CONTROLPARENT);
    int width = outer.right - outer.left, height = outer.bottom - outer.top;
    int left = scale_(form_.Left()), top = scale_(form_.Top());
    if (form_.Position() == TPosition::ScreenCenter) {
        left = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
        top = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    }
    SetWindowPos(hwnd_, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void Win32FormPeer::DpiChanged(int dpi, const RECT& suggested) {
    if (dpi <= 0 || dpi == scale_.dpi) return;
    scale_.dpi = dpi;
    // Where the system suggests, which keeps the window on the monitor it
    // went to; the size is the form's own at the new DPI.
    RECT outer{0, 0, scale_(form_.ClientWidth()), scale_(form_.ClientHeight())};
    AdjustWindowRectEx(&outer, DWORD(GetWindowLongA(hwnd_, GWL_STYLE)), FALSE, WS_EX_CONTROLPARENT);
    SetWindowPos(hwnd_, nullptr, suggested.left, suggested.top, outer.right - outer.left, outer.bottom - outer.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    for (const auto& control : form_.Controls())
        if (auto* peer = dynamic_cast<Win32ControlPeer*>(control->Peer())) peer->Rescale();
    DropBackgroundBrush();
    InvalidateRect(hwnd_, nullptr, FALSE);
}

void Win32FormPeer::Changed(Change what) {
    switch (what) {
        case Change::Bounds:
        case Change::Style: ApplyBounds(); break;
        case Change::Caption: SetWindowTextA(hwnd_, form_.Caption().c_str()); break;
        case Change::Visible:
            if (form_.Visible()) {
                for (const auto& control : form_.Controls())
                    if (auto* peer = dynamic_cast<Win32ControlPeer*>(control->Peer())) peer->Flush();
            }
            if (form_.Visible() && form_.BackdropOf()) {
                // Behind its front window, without taking the activation.
                ShowWindow(hwnd_, SW_SHOWNA);
                KeepBehindFront();
                // Under Wine without a window manager the window comes on
                // top once the X server has mapped it, after this call and
                // without a message that says so: it looks again a few
                // times in its first second.
                restackChecks_ = 20;
                SetTimer(hwnd_, kRestackTimer, 50, nullptr);
                UpdateWindow(hwnd_);
            } else if (form_.Visible()) {
                ShowWindow(hwnd_, SW_SHOW);
                HWND focus = pendingFocus_;
                pendingFocus_ = nullptr;
                if (!focus || !IsWindowVisible(focus) || !IsWindowEnabled(focus))
                    focus = GetNextDlgTabItem(hwnd_, nullptr, FALSE);
                if (focus) ::SetFocus(focus);
                UpdateDefaultLook();
                UpdateWindow(hwnd_);
            } else {
                ShowWindow(hwnd_, SW_HIDE);
            }
            break;
        case Change::Enabled: EnableWindow(hwnd_, form_.Enabled()); break;
        case Change::Picture: {
            HICON icon =
                form_.Icon().kind == TPicture::Kind::Icon ? static_cast<HICON>(form_.Icon().native.get()) : nullptr;
            SendMessageA(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
            SendMessageA(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
            break;
        }
        case Change::Font:
        case Change::Color:
            DropBackgroundBrush();
            Invalidate();
            break;
        default: break;
    }
}

void Win32FormPeer::Invalidate() { InvalidateRect(hwnd_, nullptr, FALSE); }

// Paints at once what is already marked invalid and marks nothing itself, unlike Repaint, which
// redraws the form and all its children.
void Win32FormPeer::PaintPending() {
    if (IsWindowVisible(hwnd_)) UpdateWindow(hwnd_);
}

void Win32FormPeer::KeepBehindFront() {
    HWND front = FrontWindow();
    if (!front || front == HWND_BOTTOM) return;
    // Walks upwards from this window. If the front window is met, the order is right and nothing
    // is moved, so repeated timer ticks cost little and cause no restacking.
    for (HWND above = GetWindow(hwnd_, GW_HWNDPREV); above; above = GetWindow(above, GW_HWNDPREV))
        if (above == front) return;
    SetWindowPos(hwnd_, front, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// Three answers: null when this form is no backdrop, HWND_BOTTOM when its front window is not
// visible, otherwise the window to stay behind. Callers must rule out the first two before using
// the result as a place in the z-order.
HWND Win32FormPeer::FrontWindow() const {
    TForm* front = form_.BackdropOf();
    if (!front) return nullptr;
    HWND hwnd = ToHwnd(front->Handle());
    return IsWindowVisible(hwnd) ? hwnd : HWND_BOTTOM;
}

void Win32FormPeer::Repaint() {
    // A hidden form (the silent session's) has nothing to show; the run asks
    // for a repaint after every file, which would otherwise cost more than
    // writing the file.
    if (!IsWindowVisible(hwnd_)) return;
    RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

void Win32FormPeer::RepaintArea(const RECT& area, bool now) {
    RECT wider = area;
    InflateRect(&wider, scale_(kLabelOverhang), 0);
    RedrawWindow(hwnd_, &wider, nullptr, RDW_INVALIDATE | (now ? RDW_UPDATENOW : 0));
}

void Win32FormPeer::SetFocus() { ::SetFocus(hwnd_); }
bool Win32FormPeer::Focused() const { return GetFocus() == hwnd_; }
platform::WindowHandle Win32FormPeer::Handle() const { return FromHwnd(hwnd_); }

void Win32FormPeer::BringToFront() {
    SetWindowPos(hwnd_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetForegroundWindow(hwnd_);
    SetActiveWindow(hwnd_);
}

void Win32FormPeer::UpdateDefaultLook() {
    TButton* target = form_.DefaultButton();
    for (const auto& control : form_.Controls()) {
        if (control->Kind() != ControlKind::Button) continue;
        HWND button = ToHwnd(control->Handle());
        if (!button) continue;  // its window is still to be made
        bool want = control.get() == target;
        bool has = (GetWindowLongA(button, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
        if (want != has) SendMessageA(button, BM_SETSTYLE, want ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
    }
}

void Win32FormPeer::ApplyTabOrder() {
    // Windowed controls on top in tab order; labels and images below them,
    // where they never hide a control from the mouse.
    std::vector<TControl*> windowed, graphic;
    for (const auto& control : form_.Controls())
        (control->Kind() == ControlKind::Label || control->Kind() == ControlKind::Image ? graphic : windowed)
            .push_back(control.get());
    auto order = [](const TControl* c) { return c->TabOrder() < 0 ? 1 << 30 : c->TabOrder(); };
    std::stable_sort(windowed.begin(), windowed.end(),
                     [&](const TControl* a, const TControl* b) { return order(a) < order(b); });
    windowed.insert(windowed.end(), graphic.begin(), graphic.end());
    std::vector<HWND> stack;
    stack.reserve(windowed.size());
    for (TControl* control : windowed)
        if (HWND hwnd = ToHwnd(control->Handle())) stack.push_back(hwnd);
    // Every control's creation asks for the order again. The children up to
    // the first one whose place changed are where the last call put them
    // (a new window goes on top, and the first move puts it below them), so
    // the stacking starts there rather than at the top each time.
    std::size_t same = 0;
    while (same < stack.size() && same < stacked_.size() && stack[same] == stacked_[same]) ++same;
    if (same == stack.size() && stack.size() == stacked_.size()) return;
    HWND after = same == 0 ? HWND_TOP : stack[same - 1];
    for (std::size_t i = same; i < stack.size(); ++i) {
        SetWindowPos(stack[i], after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOREDRAW);
        after = stack[i];
    }
    stacked_ = std::move(stack);
}

void Win32FormPeer::PointerAt(POINT screen) {
    TApplication& app = form_.Application();
    POINT client = screen;
    ScreenToClient(hwnd_, &client);
    RECT area;
    GetClientRect(hwnd_, &area);
    if (!PtInRect(&area, client) || WindowFromPoint(screen) == nullptr ||
        GetAncestor(WindowFromPoint(screen), GA_ROOT) != hwnd_) {
        app.MouseOver(nullptr);
        return;
    }
    TControl* control = form_.ControlAt({scale_.Back(client.x), scale_.Back(client.y)});
    app.MouseOver(control ? control : &form_);
}

void Win32FormPeer::MoveFocus(bool backwards) {
    HWND next = GetNextDlgTabItem(hwnd_, GetFocus(), backwards);
    if (next) ::SetFocus(next);
    UpdateDefaultLook();
}

void Win32FormPeer::Command(WPARAM wParam, LPARAM lParam) {
    TApplication& app = form_.Application();
    HWND child = reinterpret_cast<HWND>(lParam);
    // A child handle means a control's notification, with its code in the high word of wParam. A
    // child without a peer is ignored.
    if (child) {
        if (auto* peer = Win32ControlPeer::FromWindow(child)) peer->Notify(HIWORD(wParam));
        return;
    }
    // Escape, as the dialog key handling reports it.
    if (LOWORD(wParam) == IDCANCEL) {
        if (TButton* cancel = form_.CancelButton()) app.Guard([&] { cancel->Click(); });
    }
}

HBRUSH Win32FormPeer::BackgroundBrush() {
    RECT client;
    GetClientRect(hwnd_, &client);
    if (background_ && backgroundSize_.cx == client.right && backgroundSize_.cy == client.bottom) return background_;
    DropBackgroundBrush();
    HDC screen = GetDC(hwnd_);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, client.right, client.bottom);
    HGDIOBJ old = SelectObject(memory, bitmap);
    HBRUSH face = CreateSolidBrush(backend_.ColorToRGB(form_.Color()));
    FillRect(memory, &client, face);
    DeleteObject(face);
    Win32Canvas canvas(memory, backend_, scale_);
    form_.Application().Guard([&] { form_.DoPaint(canvas); });
    SelectObject(memory, old);
    DeleteDC(memory);
    ReleaseDC(hwnd_, screen);
    background_ = CreatePatternBrush(bitmap);
    DeleteObject(bitmap);
    backgroundSize_ = {client.right, client.bottom};
    return background_;
}

void Win32FormPeer::DropBackgroundBrush() {
    if (background_) DeleteObject(background_);
    background_ = nullptr;
}

void Win32FormPeer::Paint(HDC dc, const RECT& area) {
    RECT client;
    GetClientRect(hwnd_, &client);
    // Drawn off screen and copied at once, so that the run's repaints after
    // every item do not flicker.
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, client.right, client.bottom);
    HGDIOBJ old = SelectObject(memory, bitmap);
    HBRUSH background = CreateSolidBrush(backend_.ColorToRGB(form_.Color()));
    FillRect(memory, &client, background);
    DeleteObject(background);
    Win32Canvas canvas(memory, backend_, scale_);
    form_.Application().Guard([&] { form_.DoPaint(canvas); });
    PaintGraphicControls(memory, backend_, form_, area, scale_);
    BitBlt(dc, area.left, area.top, area.right - area.left, area.bottom - area.top, memory, area.left, area.top,
           SRCCOPY);
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
}

LRESULT Win32FormPeer::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    TApplication& app = form_.Application();
    switch (message) {
        case WM_ERASEBKGND: return 1;  // WM_PAINT paints everything
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd_, &ps);
            Paint(dc, ps.rcPaint);
            EndPaint(hwnd_, &ps);
            return 0;
        }
        case WM_TIMER:
            if (wParam == kRestackTimer) {
                KeepBehindFront();
                if (--restackChecks_ <= 0) KillTimer(hwnd_, kRestackTimer);
                return 0;
            }
            break;
        case WM_COMMAND: Command(wParam, lParam); return 0;
        case WM_CTLCOLORSTATIC: {
            // A check box or radio button stands on the form's own background (the
            // gradient), as the labels do.
            auto* peer = Win32ControlPeer::FromWindow(reinterpret_cast<HWND>(lParam));
            if (!peer || (peer->Control().Kind() != ControlKind::CheckBox &&
                          peer->Control().Kind() != ControlKind::RadioButton))
                break;
            HDC dc = reinterpret_cast<HDC>(wParam);
            SetBkMode(dc, TRANSPARENT);
            SetBrushOrgEx(dc, -scale_(peer->Control().Left()), -scale_(peer->Control().Top()), nullptr);
            return reinterpret_cast<LRESULT>(BackgroundBrush());
        }
        case WM_NOTIFY: {
            auto* header = reinterpret_cast<NMHDR*>(lParam);
            if (auto* peer = Win32ControlPeer::FromWindow(header->hwndFrom)) return peer->Notify(header);
            return 0;
        }
        case DM_GETDEFID: {
            TButton* button = form_.DefaultButton();
            if (!button) return 0;
            return MAKELONG(GetDlgCtrlID(ToHwnd(button->Handle())), DC_HASDEFID);
        }
        case WM_NEXTDLGCTL:
            if (LOWORD(lParam)) {
                ::SetFocus(reinterpret_cast<HWND>(wParam));
                UpdateDefaultLook();
            } else {
                MoveFocus(wParam != 0);
            }
            return 0;
        case WM_MOUSEMOVE: {
            POINT screen{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            ClientToScreen(hwnd_, &screen);
            PointerAt(screen);
            if (!tracking_) {
                TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, hwnd_, 0};
                tracking_ = TrackMouseEvent(&track);
            }
            TShiftState shift{(wParam & MK_SHIFT) != 0, (wParam & MK_CONTROL) != 0, false};
            const int x = scale_.Back(GET_X_LPARAM(lParam)), y = scale_.Back(GET_Y_LPARAM(lParam));
            app.Guard([&] { form_.DoMouseMove(shift, x, y); });
            return 0;
        }
        case WM_MOUSELEAVE: {
            tracking_ = false;
            POINT screen;
            GetCursorPos(&screen);
            PointerAt(screen);
            return 0;
        }
        case WM_SETCURSOR:
            if (LOWORD(lParam) == HTCLIENT) {
                auto* peer = Win32ControlPeer::FromWindow(reinterpret_cast<HWND>(wParam));
                if (peer && peer->Control().Cursor() == crHandPoint) {
                    SetCursor(LoadCursorA(nullptr, IDC_HAND));
                    return TRUE;
                }
            }
            break;
        case WM_MOUSEACTIVATE:
            if (form_.BackdropOf()) {
                // The click came from the user, so the process may take the
                // foreground for the front window: once this message is done.
                PostMessageA(hwnd_, kBackdropClicked, 0, 0);
                return MA_NOACTIVATE;
            }
            break;
        case kBackdropClicked:
            app.Guard([&] { form_.DoBackdropClick(); });
            // Clicked, it rises too, right behind the front window.
            if (HWND front = FrontWindow(); front && front != HWND_BOTTOM)
                SetWindowPos(hwnd_, front, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            return 0;
        case WM_WINDOWPOSCHANGING: {
            // Whatever moves a backdrop in the z-order, it stays behind its
            // front window.
            auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
            HWND front = FrontWindow();
            if (front && front != HWND_BOTTOM && !(pos->flags & SWP_NOZORDER)) pos->hwndInsertAfter = front;
            break;
        }
        case WM_ACTIVATE:
            if (LOWORD(wParam) == WA_INACTIVE) {
                HWND focus = GetFocus();
                if (focus && IsChild(hwnd_, focus)) savedFocus_ = focus;
            } else {
                if (savedFocus_ && IsWindow(savedFocus_) && IsChild(hwnd_, savedFocus_)) ::SetFocus(savedFocus_);
                // Handlers may move the activation elsewhere; not inside
                // the activation itself.
                PostMessageA(hwnd_, kActivated, 0, 0);
                return 0;
            }
            break;
        case kActivated: app.Guard([&] { form_.DoActivate(); }); return 0;
        case WM_DEVICECHANGE:
            // The controls that listen take it; the form itself does not.
            if (!form_.HandlesDeviceChange()) break;
            app.Guard([&] { form_.DoDeviceChange(); });
            return 0;
        case WM_CLOSE:
            // Sent by another program while this one works: it stays.
            if (!app.Busy()) app.Guard([&] { form_.Close(); });
            return 0;
        case WM_SYSCOLORCHANGE:
        case WM_SETTINGCHANGE:
            // A theme of other colours (high contrast on or off): the
            // background is painted again in its colours.
            DropBackgroundBrush();
            InvalidateRect(hwnd_, nullptr, FALSE);
            break;
        case kDpiChanged: DpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam)); return 0;
        default: break;
    }
    return DefWindowProcA(hwnd_, message, wParam, lParam);
}

LRESULT CALLBACK Win32FormPeer::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
        auto* peer = static_cast<Win32FormPeer*>(create->lpCreateParams);
        peer->hwnd_ = hwnd;
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(peer));
    }
    Win32FormPeer* peer = FromWindow(hwnd);
    // Some messages arrive before WM_NCCREATE, and others after the destructor has cut the link;
    // both get the default handling.
    if (!peer) return DefWindowProcA(hwnd, message, wParam, lParam);
    return peer->HandleMessage(message, wParam, lParam);
}

}  // namespace harbex::ui::win32
