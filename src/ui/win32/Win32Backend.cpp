#include "ui/win32/Win32Backend.h"

#include <algorithm>
#include <cstdlib>

#include "common/Errors.h"
#include "ui/Application.h"
#include "ui/Form.h"
#include "ui/PictureHeader.h"
#include "ui/win32/Win32CommonControls.h"
#include "ui/win32/Win32ControlPeer.h"
#include "ui/win32/Win32FormPeer.h"
#include "ui/win32/Win32Gauge.h"
#include "ui/win32/Win32RichView.h"
#include "ui/win32/Win32TreeView.h"

namespace harbex::ui::win32 {
namespace {

LRESULT CALLBACK PostProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kPostedWork) {
        auto* backend = reinterpret_cast<Win32Backend*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
        // The pointer is null before the constructor has stored it and after the destructor has
        // cleared it.
        if (backend) backend->RunOnePosted();
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// Up to count bytes from the start of the file: what tells a bitmap from
// an icon and gives its size. Read with the system's calls, as LoadImage
// reads the rest.
std::string FileStart(const std::string& path, std::size_t count) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) throw EHarbex(PictureLoadError(path), ErrorKind::InOut);
    std::string bytes(count, '\0');
    DWORD read = 0;
    const BOOL ok = ReadFile(file, bytes.data(), static_cast<DWORD>(count), &read, nullptr);
    CloseHandle(file);
    if (!ok) throw EHarbex(PictureLoadError(path), ErrorKind::InOut);
    bytes.resize(read);
    return bytes;
}

void Register(HINSTANCE instance, const char* name, WNDPROC proc, HBRUSH background, UINT style) {
    WNDCLASSA wc{};
    wc.style = style;
    wc.lpfnWndProc = proc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = background;
    wc.lpszClassName = name;
    // A second backend in the same process finds the classes in place.
    RegisterClassA(&wc);
}

using DpiForWindowFunction = UINT(WINAPI*)(HWND);
using DpiForSystemFunction = UINT(WINAPI*)();

// Looked up: systems before Windows 10 have neither, and tell the DPI only
// through the screen's device context.
template <typename Function>
Function User32Function(const char* name) {
    HMODULE user32 = GetModuleHandleA("user32.dll");
    return user32 ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(user32, name))) : nullptr;
}

int ScreenDpi() {
    static const auto forSystem = User32Function<DpiForSystemFunction>("GetDpiForSystem");
    if (forSystem) return int(forSystem());
    HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen) ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : 96;
}

}  // namespace

void FailToCreate(const char* what) {
    const DWORD error = GetLastError();
    throw EHarbex("The program's windows cannot be created (" + std::string(what) + ", error " + std::to_string(error) +
                  ").");
}

Win32Backend::Win32Backend(HINSTANCE instance) : instance_(instance), systemDpi_(ScreenDpi()) {
    Register(instance_, kFormClass, Win32FormPeer::Proc, nullptr, CS_DBLCLKS);
    Register(instance_, kGaugeClass, GaugeProc, nullptr, CS_HREDRAW | CS_VREDRAW);
    Register(instance_, kPostClass, PostProc, nullptr, 0);
}

HWND Win32Backend::PostWindow() {
    // Made with the first posted work: a silent session may post none and
    // then never needs a window at all.
    if (postWindow_) return postWindow_;
    postWindow_ = CreateWindowExA(0, kPostClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance_, nullptr);
    if (!postWindow_) FailToCreate(kPostClass);
    SetWindowLongPtrA(postWindow_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    return postWindow_;
}

Win32Backend::~Win32Backend() {
    if (postWindow_) {
        SetWindowLongPtrA(postWindow_, GWLP_USERDATA, 0);
        DestroyWindow(postWindow_);
    }
    if (measureDc_) {
        SelectObject(measureDc_, measureFont_);
        DeleteDC(measureDc_);
    }
    for (auto& entry : fonts_) DeleteObject(entry.second);
}

std::unique_ptr<FormPeer> Win32Backend::CreateFormPeer(TForm& form) {
    if (!app_) app_ = &form.Application();
    return std::make_unique<Win32FormPeer>(*this, form);
}

std::unique_ptr<ControlPeer> Win32Backend::CreatePeer(TControl& control, FormPeer& parent) {
    auto& form = static_cast<Win32FormPeer&>(parent);
    if (control.Kind() == ControlKind::TreeView) {
        // This call also loads the library and registers the tree view class, so it has to come
        // before the peer creates its window.
        if (!Comctl().Loaded()) FailToCreate("comctl32.dll");
        return std::make_unique<Win32TreeViewPeer>(*this, control, form);
    }
    if (control.Kind() == ControlKind::RichView) {
        if (!LoadRichEditLibrary()) FailToCreate("riched20.dll");
        return std::make_unique<Win32RichViewPeer>(*this, control, form);
    }
    return std::make_unique<Win32ControlPeer>(*this, control, form);
}

int Win32Backend::WindowDpi(HWND hwnd) const {
    static const auto forWindow = User32Function<DpiForWindowFunction>("GetDpiForWindow");
    const int dpi = forWindow && hwnd ? int(forWindow(hwnd)) : 0;
    return dpi > 0 ? dpi : systemDpi_;
}

HFONT Win32Backend::Font(const TFont& font, int dpi) {
    std::string key = font.name + '\x01' + std::to_string(font.size) + '\x01' + std::to_string(font.style) + '\x01' +
                      std::to_string(dpi) + (font.fixedPitch ? "\x01f" : "");
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    int height = -MulDiv(font.size, dpi, 72);
    HFONT created =
        CreateFontA(height, 0, 0, 0, font.Bold() ? FW_BOLD : FW_NORMAL, font.Italic(), font.Underline(),
                    font.StrikeOut(), DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                    font.fixedPitch ? FIXED_PITCH | FF_MODERN : DEFAULT_PITCH | FF_DONTCARE, font.name.c_str());
    if (!created) created = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    fonts_[key] = created;
    return created;
}

TSize Win32Backend::MeasureText(const TFont& font, const std::string& text, const TextFlags& flags) {
    HFONT selected = Font(font);
    if (!measureDc_) {
        measureDc_ = CreateCompatibleDC(nullptr);
        if (measureDc_) measureFont_ = GetCurrentObject(measureDc_, OBJ_FONT);
    }
    const bool own = measureDc_ != nullptr;
    HDC dc = own ? measureDc_ : GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, selected);
    const DpiScale scale{systemDpi_};
    RECT rect{0, 0, flags.wordWrap ? scale(flags.wrapWidth) : 0, 0};
    UINT format =
        DT_CALCRECT | DT_EXPANDTABS | (flags.wordWrap ? DT_WORDBREAK : 0) | (flags.showAccelChar ? 0 : DT_NOPREFIX);
    DrawTextA(dc, text.c_str(), int(text.size()), &rect, format);
    if (!own) {
        SelectObject(dc, old);
        ReleaseDC(nullptr, dc);
    }
    int width = scale.BackUp(rect.right - rect.left);
    // Rounding up must not take a wrapped text past the width it wraps at.
    if (flags.wordWrap && flags.wrapWidth > 0 && rect.right - rect.left <= scale(flags.wrapWidth))
        width = std::min(width, flags.wrapWidth);
    return {width, scale.BackUp(rect.bottom - rect.top)};
}

DWORD Win32Backend::FormStyle(bool bordered, bool systemMenu, bool minimize, bool maximize) {
    // Without a border there is no caption to hold the buttons, so the other three flags have no
    // effect.
    if (!bordered) return WS_POPUP | WS_CLIPCHILDREN;
    DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_CLIPCHILDREN;
    if (systemMenu) style |= WS_SYSMENU;
    if (minimize) style |= WS_MINIMIZEBOX;
    if (maximize) style |= WS_MAXIMIZEBOX;
    return style;
}

TSize Win32Backend::FrameExtra(bool bordered) {
    RECT rect{0, 0, 0, 0};
    AdjustWindowRectEx(&rect, FormStyle(bordered, true, true, false), FALSE, 0);
    const DpiScale scale{systemDpi_};
    return {scale.BackUp(rect.right - rect.left), scale.BackUp(rect.bottom - rect.top)};
}

TColor Win32Backend::ColorToRGB(TColor color) {
    return IsSystemColor(color) ? TColor(GetSysColor(SystemColorIndex(color))) : color;
}

TSize Win32Backend::ScreenSize() {
    // Rounded up: a window of this size covers the whole screen.
    const DpiScale scale{systemDpi_};
    return {scale.BackUp(GetSystemMetrics(SM_CXSCREEN)), scale.BackUp(GetSystemMetrics(SM_CYSCREEN))};
}

bool Win32Backend::HighContrast() {
    HIGHCONTRASTA contrast{};
    contrast.cbSize = sizeof contrast;
    return SystemParametersInfoA(SPI_GETHIGHCONTRAST, sizeof contrast, &contrast, 0) &&
           (contrast.dwFlags & HCF_HIGHCONTRASTON);
}

TPicture Win32Backend::LoadPicture(const std::string& path) {
    auto header = ReadPictureHeader(FileStart(path, 64));
    if (!header) throw EHarbex(PictureLoadError(path), ErrorKind::InOut);

    TPicture picture;
    picture.kind = header->kind;
    picture.source = path;
    if (header->kind == TPicture::Kind::Icon) {
        // The icon's first image size: the picture keeps the size it was drawn at.
        HANDLE icon = LoadImageA(nullptr, path.c_str(), IMAGE_ICON, header->width, header->height, LR_LOADFROMFILE);
        if (!icon) throw EHarbex(PictureLoadError(path), ErrorKind::InOut);
        picture.native = std::shared_ptr<void>(icon, [](void* h) { DestroyIcon(static_cast<HICON>(h)); });
    } else {
        HANDLE bitmap = LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION);
        if (!bitmap) throw EHarbex(PictureLoadError(path), ErrorKind::InOut);
        picture.native = std::shared_ptr<void>(bitmap, [](void* h) { DeleteObject(static_cast<HGDIOBJ>(h)); });
    }
    picture.width = header->width;
    picture.height = header->height;
    return picture;
}

TPicture Win32Backend::LoadResourcePicture(const std::string& name) {
    // The pictures are drawn on the classic button colours, which this maps
    // to the system's own.
    HANDLE bitmap = LoadImageA(instance_, name.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADMAP3DCOLORS);
    if (!bitmap) throw EHarbex(PictureLoadError(name), ErrorKind::InOut);
    BITMAP info{};
    GetObjectA(bitmap, sizeof info, &info);
    TPicture picture;
    picture.kind = TPicture::Kind::Bitmap;
    picture.width = info.bmWidth;
    picture.height = info.bmHeight;
    picture.source = name;
    picture.native = std::shared_ptr<void>(bitmap, [](void* h) { DeleteObject(static_cast<HGDIOBJ>(h)); });
    return picture;
}

TImageList Win32Backend::LoadImageList(const std::string& name, int width, int height, int count) {
    TImageList list;
    list.width = width;
    list.height = height;
    list.source = name;
    HBITMAP strip = static_cast<HBITMAP>(LoadImageA(instance_, name.c_str(), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    if (!strip) throw EHarbex(PictureLoadError(name), ErrorKind::InOut);
    // Drawn for 96 dpi: at other DPIs each pixel becomes a block, which
    // keeps the mask colour exact.
    const DpiScale scale{systemDpi_};
    if (scale.dpi != 96) {
        HBITMAP scaled = StretchedBitmap(strip, scale(width * count), scale(height));
        DeleteObject(strip);
        strip = scaled;
        if (!strip) throw EHarbex(PictureLoadError(name), ErrorKind::InOut);
    }
    const CommonControls& comctl = Comctl();
    HIMAGELIST images = comctl.Loaded()
                            ? comctl.ImageList_Create(scale(width), scale(height), ILC_COLOR24 | ILC_MASK, count, 0)
                            : nullptr;
    if (images) comctl.ImageList_AddMasked(images, strip, RGB(255, 0, 255));
    DeleteObject(strip);
    if (!images) throw EHarbex(PictureLoadError(name), ErrorKind::InOut);
    list.count = comctl.ImageList_GetImageCount(images);
    auto destroy = comctl.ImageList_Destroy;
    list.native = std::shared_ptr<void>(images, [destroy](void* h) { destroy(static_cast<HIMAGELIST>(h)); });
    return list;
}

HBITMAP StretchedBitmap(HBITMAP source, int width, int height) {
    BITMAP info{};
    if (!GetObjectA(source, sizeof info, &info)) return nullptr;
    HDC screen = GetDC(nullptr);
    HDC from = CreateCompatibleDC(screen), to = CreateCompatibleDC(screen);
    HBITMAP result = CreateCompatibleBitmap(screen, width, height);
    if (result) {
        HGDIOBJ oldFrom = SelectObject(from, source), oldTo = SelectObject(to, result);
        SetStretchBltMode(to, COLORONCOLOR);
        StretchBlt(to, 0, 0, width, height, from, 0, 0, info.bmWidth, std::abs(info.bmHeight), SRCCOPY);
        SelectObject(from, oldFrom);
        SelectObject(to, oldTo);
    }
    DeleteDC(from);
    DeleteDC(to);
    ReleaseDC(nullptr, screen);
    return result;
}

void Win32Backend::Dispatch(TApplication& app, MSG& message) {
    // Tab, Enter and Escape are the form's: it moves the focus and
    // presses the default and cancel buttons.
    HWND root = message.hwnd ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
    const bool form = root && Win32FormPeer::IsForm(root);
    // Alt and a label's accelerator focus the label's control: the
    // dialog manager would look for it among the windows in tab order.
    if (form && message.message == WM_SYSCHAR) {
        // A form's window keeps its peer in the user data; the IsForm test above is what makes
        // this cast valid.
        auto* peer = reinterpret_cast<Win32FormPeer*>(GetWindowLongPtrA(root, GWLP_USERDATA));
        bool done = false;
        app.Guard([&] { done = peer->Form().DoAccelerator(char(message.wParam)); });
        if (done) return;
    }
    // A true result means that the message has been translated and dispatched already, so passing
    // it on below would deliver it twice.
    if (form && IsDialogMessageA(root, &message)) return;
    TranslateMessage(&message);
    DispatchMessageA(&message);
}

void Win32Backend::RunLoop(TApplication& app) {
    // Unlike the other places that set app_, this one replaces an application remembered earlier.
    app_ = &app;
    quit_ = false;
    running_ = true;
    MSG message;
    while (!quit_ && GetMessageA(&message, nullptr, 0, 0) > 0) Dispatch(app, message);
    running_ = false;
}

void Win32Backend::ProcessMessages(TApplication& app) {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(message.wParam));
            return;
        }
        Dispatch(app, message);
    }
}

namespace {

// Holds just the windows that one RunModal call disabled itself. If dialog B has disabled the main
// window and opens dialog C, C finds only B enabled, and closing C enables B while the main window
// stays blocked.
struct DisabledWindows {
    HWND keep;
    std::vector<HWND> windows;
};

BOOL CALLBACK DisableOne(HWND hwnd, LPARAM param) {
    auto* disabled = reinterpret_cast<DisabledWindows*>(param);
    if (hwnd != disabled->keep && IsWindowVisible(hwnd) && IsWindowEnabled(hwnd)) {
        EnableWindow(hwnd, FALSE);
        disabled->windows.push_back(hwnd);
    }
    // TRUE keeps the enumeration going to the thread's next window.
    return TRUE;
}

}  // namespace

void Win32Backend::RunModal(TForm& form) {
    TApplication& app = form.Application();
    if (!app_) app_ = &app;
    HWND hwnd = ToHwnd(form.Handle());
    // Owned by the window that was active: it stays above it and comes to
    // the front with it.
    HWND owner = GetActiveWindow();
    if (owner && owner != hwnd) SetWindowLongPtrA(hwnd, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner));
    DisabledWindows disabled{hwnd, {}};
    // The form's own window is left out through keep, even if it is already visible.
    EnumThreadWindows(GetCurrentThreadId(), DisableOne, reinterpret_cast<LPARAM>(&disabled));
    // Runs on the normal way out and on an exception alike; without it the program's other windows
    // would stay disabled. They are enabled before the owner is activated, because the owner may
    // be one of them.
    auto restore = [&] {
        for (HWND window : disabled.windows) EnableWindow(window, TRUE);
        // Back to the owner before the dialog hides, so that the activation
        // does not go to another program's window.
        if (owner && IsWindow(owner)) SetActiveWindow(owner);
    };
    try {
        form.Show();
        form.BringToFront();
        MSG message;
        // Messages for all the thread's windows pass through here, so the windows behind still
        // paint and posted work still runs. The form is asked after each message whether it has
        // closed.
        while (!form.Closed()) {
            const BOOL got = GetMessageA(&message, nullptr, 0, 0);
            if (got <= 0) {
                // The program is ending: the outer loop must see it too.
                if (got == 0) PostQuitMessage(static_cast<int>(message.wParam));
                break;
            }
            Dispatch(app, message);
        }
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

void Win32Backend::SetWaitCursor(bool wait) {
    if (wait) {
        // The calls have to alternate: a second true in a row would save the hourglass as the
        // pointer to go back to.
        savedCursor_ = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
    } else {
        SetCursor(savedCursor_ ? savedCursor_ : LoadCursorA(nullptr, IDC_ARROW));
        savedCursor_ = nullptr;
    }
}

TImageList Win32Backend::SharedImageList(std::uintptr_t handle, int width, int height) {
    TImageList list;
    list.width = width;
    list.height = height;
    list.source = "shell";
    // The shell's own list: never destroyed here.
    list.native = std::shared_ptr<void>(reinterpret_cast<void*>(handle), [](void*) {});
    const CommonControls& comctl = Comctl();
    // With a null handle or without the library the count keeps its default.
    if (handle && comctl.Loaded()) list.count = comctl.ImageList_GetImageCount(reinterpret_cast<HIMAGELIST>(handle));
    return list;
}

void Win32Backend::Quit() {
    // The flag ends RunLoop after the current message. The WM_QUIT wakes a loop that is waiting,
    // and also ends a modal loop running inside it.
    quit_ = true;
    if (running_) PostQuitMessage(0);
}

void Win32Backend::AnswerWhileBusy(TApplication&) {
    // Each peek is a round trip to the window system (under Wine, to the
    // wineserver), and a run asks after every file and every 64 KB piece:
    // tens of thousands of peeks that took longer than writing the files.
    // Answering every few hundredths of a second is as prompt for anyone
    // who waits on the window; GetTickCount asks no one.
    constexpr DWORD kBusyAnswerMs = 25;
    const DWORD now = GetTickCount();
    if (busyAnswered_ && now - lastBusyAnswer_ < kBusyAnswerMs) return;
    busyAnswered_ = true;
    lastBusyAnswer_ = now;
    MSG message;
    // Any peek delivers the messages other threads and programs send and
    // wait for (a caption asked for with WM_GETTEXT); it also tells the
    // system that the program still reads its queue, so its windows are
    // not shown as not responding.
    PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    // Input made while the program works would act when it is done: on the
    // page shown then, or on a button it no longer means. It goes.
    const UINT input[][2] = {
        {WM_KEYFIRST, WM_KEYLAST}, {WM_MOUSEFIRST, WM_MOUSELAST}, {WM_NCMOUSEMOVE, WM_NCXBUTTONDBLCLK}};
    for (const auto& range : input)
        while (PeekMessageA(&message, nullptr, range[0], range[1], PM_REMOVE)) {}
    // Windows that others uncovered; a window that never validates itself
    // must not keep this here.
    for (int i = 0; i < 64 && PeekMessageA(&message, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE); ++i)
        DispatchMessageA(&message);
}

void Win32Backend::Post(std::function<void()> work) {
    HWND window = PostWindow();
    posted_.push_back(std::move(work));
    PostMessageA(window, kPostedWork, 0, 0);
}

void Win32Backend::RunOnePosted() {
    if (posted_.empty()) return;
    // Taken off the queue before it runs: the work may post more, or open a modal form whose loop
    // comes back here, and must not find itself still at the front.
    auto work = std::move(posted_.front());
    posted_.pop_front();
    if (app_) {
        app_->Guard(work);
    } else {
        work();
    }
}

void Win32Backend::ShowError(platform::WindowHandle owner, const std::string& title, const std::string& message) {
    // With a null title the message box uses the system's own word for an error.
    MessageBoxA(ToHwnd(owner), message.c_str(), title.empty() ? nullptr : title.c_str(), MB_OK | MB_ICONERROR);
}

}  // namespace harbex::ui::win32
