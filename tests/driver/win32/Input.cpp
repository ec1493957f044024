/*
 * Plays mouse and keyboard input into the desktop with SendInput and saves the screen as a bitmap
 * file. Control positions are turned into screen coordinates, the cursor is moved there, and
 * button events follow. Text and key names become lists of key events. Input is passed on through
 * Send, which pauses afterwards so that the target can react before the next step. Keys go to
 * whatever window has the focus, so callers should activate the target first.
 */
#include "driver/win32/Input.h"

#include <windows.h>

#include <cctype>
#include <vector>

namespace harbex::driver {
namespace {

// Lets the target's thread take in what was sent before the next step.
void Settle() { Sleep(30); }

void Send(std::vector<INPUT>& inputs) {
    if (!inputs.empty()) SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    Settle();
}

INPUT Key(WORD vk, bool up) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    return in;
}

// The control's rectangle is in the top-level window's client coordinates, so that window must be
// passed, not the control's own. Halves round down: left 10 and width 75 give x = 47.
POINT CentreOf(Hwnd window, const ControlInfo& control) {
    POINT p{control.left + control.width / 2, control.top + control.height / 2};
    ClientToScreen(reinterpret_cast<HWND>(window), &p);
    return p;
}

void MoveCursor(POINT p) {
    SetCursorPos(p.x, p.y);
    // A move event as well, so that the window under the cursor sees
    // WM_MOUSEMOVE even when SetCursorPos alone produces none.
    INPUT in{};
    in.type = INPUT_MOUSE;
    // Absolute moves use a 0 to 65535 scale across the primary screen, whatever its resolution.
    // Dividing by the width less one maps the last pixel column to exactly 65535.
    in.mi.dx = static_cast<LONG>(p.x * 65535.0 / (GetSystemMetrics(SM_CXSCREEN) - 1));
    in.mi.dy = static_cast<LONG>(p.y * 65535.0 / (GetSystemMetrics(SM_CYSCREEN) - 1));
    in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    std::vector<INPUT> inputs{in};
    Send(inputs);
}

struct NamedKey {
    const char* name;
    WORD vk;
};
// Names must be lower case here, since KeyCode lowers its input before comparing.
const NamedKey kKeys[] = {
    {"enter", VK_RETURN}, {"return", VK_RETURN},  {"tab", VK_TAB},      {"escape", VK_ESCAPE}, {"esc", VK_ESCAPE},
    {"space", VK_SPACE},  {"backspace", VK_BACK}, {"back", VK_BACK},    {"delete", VK_DELETE}, {"insert", VK_INSERT},
    {"home", VK_HOME},    {"end", VK_END},        {"pageup", VK_PRIOR}, {"pagedown", VK_NEXT}, {"up", VK_UP},
    {"down", VK_DOWN},    {"left", VK_LEFT},      {"right", VK_RIGHT},
};

std::string Lower(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool KeyCode(const std::string& name, WORD& vk) {
    std::string n = Lower(name);
    for (const auto& k : kKeys)
        if (n == k.name) return vk = k.vk, true;
    // Virtual key codes of letters and digits equal their upper-case ASCII codes, so "a" and "A"
    // both give the plain A key without Shift.
    if (n.size() == 1 && std::isalnum(static_cast<unsigned char>(n[0])))
        return vk = static_cast<WORD>(std::toupper(static_cast<unsigned char>(n[0]))), true;
    // A lone "f" was already taken as a letter above. "f10" gives VK_F1 + 9, and "f13" is refused.
    if (n.size() >= 2 && n.size() <= 3 && n[0] == 'f') {
        int f = std::atoi(n.c_str() + 1);
        if (f >= 1 && f <= 12) return vk = static_cast<WORD>(VK_F1 + f - 1), true;
    }
    return false;
}

}  // namespace

void Activate(Hwnd window) {
    HWND h = reinterpret_cast<HWND>(window);
    // Skips both the call and the pause when the window is already in front.
    if (GetForegroundWindow() != h) {
        SetForegroundWindow(h);
        Settle();
    }
}

void MoveTo(Hwnd window, const ControlInfo& control) { MoveCursor(CentreOf(window, control)); }

// With activate false the click goes to whatever lies at that point, and the foreground window is
// not changed beforehand.
void ClickAt(Hwnd window, const ControlInfo& control, bool activate) {
    if (activate) Activate(window);
    MoveCursor(CentreOf(window, control));
    INPUT down{}, up{};
    down.type = up.type = INPUT_MOUSE;
    down.mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    up.mi.dwFlags = MOUSEEVENTF_LEFTUP;
    // Press and release go in one SendInput call, so no other input can slip between them.
    std::vector<INPUT> inputs{down, up};
    Send(inputs);
}

void ClickAtPoint(Hwnd window, Hwnd control, int x, int y, bool right) {
    Activate(window);
    POINT p{x, y};
    // Here x and y are relative to the control's own client area, unlike the rectangle used by
    // CentreOf. The top-level window is needed just for activation.
    ClientToScreen(reinterpret_cast<HWND>(control), &p);
    MoveCursor(p);
    INPUT down{}, up{};
    down.type = up.type = INPUT_MOUSE;
    down.mi.dwFlags = right ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN;
    up.mi.dwFlags = right ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP;
    std::vector<INPUT> inputs{down, up};
    Send(inputs);
}

void TypeText(const std::string& text) {
    // One UTF-16 unit per input byte is enough room; the extra one keeps the buffer non-empty for
    // empty text. The length is passed explicitly, so no terminator is converted or typed.
    std::vector<wchar_t> wide(text.size() + 1);
    int n = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                                static_cast<int>(wide.size()));
    std::vector<INPUT> inputs;
    for (int i = 0; i < n; ++i) {
        for (bool up : {false, true}) {
            INPUT in{};
            in.type = INPUT_KEYBOARD;
            in.ki.wScan = static_cast<WORD>(wide[i]);
            // Sends the character itself instead of a virtual key, so the result doesn't depend on
            // the keyboard layout. A surrogate pair goes out as two such units.
            in.ki.dwFlags = KEYEVENTF_UNICODE | (up ? KEYEVENTF_KEYUP : 0);
            inputs.push_back(in);
        }
    }
    Send(inputs);
}

bool PressKey(const std::string& name) {
    std::vector<WORD> modifiers;
    std::string rest = name;
    for (;;) {
        auto plus = rest.find('+');
        // A '+' at the end doesn't separate anything, so the loop stops there and KeyCode refuses
        // what is left.
        if (plus == std::string::npos || plus + 1 == rest.size()) break;
        std::string mod = Lower(rest.substr(0, plus));
        if (mod == "shift") modifiers.push_back(VK_SHIFT);
        else if (mod == "ctrl" || mod == "control") modifiers.push_back(VK_CONTROL);
        else if (mod == "alt") modifiers.push_back(VK_MENU);
        else return false;
        rest = rest.substr(plus + 1);
    }
    WORD vk = 0;
    // The whole name is checked before anything is sent, so an unknown key can't leave a modifier
    // held down.
    if (!KeyCode(rest, vk)) return false;
    std::vector<INPUT> inputs;
    for (WORD m : modifiers) inputs.push_back(Key(m, false));
    inputs.push_back(Key(vk, false));
    inputs.push_back(Key(vk, true));
    // Modifiers are released in reverse: ctrl+shift+a sends Ctrl, Shift and A down, then A, Shift
    // and Ctrl up.
    for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it) inputs.push_back(Key(*it, true));
    Send(inputs);
    return true;
}

// Captures the primary screen and returns an error text, empty on success. An existing file at the
// path is overwritten.
std::string SaveScreenBitmap(const std::string& path) {
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A positive height stores rows bottom-up, the usual order in a bitmap file, so the pixels can
    // be written unchanged.
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    // The memory behind bits belongs to the bitmap, so it must be written out before DeleteObject.
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    std::string error;
    if (!bitmap) {
        error = "cannot make a bitmap of the screen";
    } else {
        HGDIOBJ old = SelectObject(memory, bitmap);
        BitBlt(memory, 0, 0, width, height, screen, 0, 0, SRCCOPY);
        // GDI may batch drawing; the copy has to be finished before bits is read directly.
        GdiFlush();
        // A bitmap can't be deleted while it is selected into a device context.
        SelectObject(memory, old);
        // Rows are padded to a multiple of four bytes: a width of 1366 needs 4098 bytes and takes
        // 4100.
        const DWORD stride = DWORD((width * 3 + 3) & ~3);
        const DWORD size = stride * DWORD(height);
        BITMAPFILEHEADER file{};
        file.bfType = 0x4D42;
        // At 24 bits per pixel there is no colour table, so the pixels follow straight after the
        // two headers.
        file.bfOffBits = sizeof file + sizeof info.bmiHeader;
        file.bfSize = file.bfOffBits + size;
        HANDLE out =
            CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        DWORD written = 0;
        // The writes run in file order, and the first failure skips the rest.
        if (out == INVALID_HANDLE_VALUE || !WriteFile(out, &file, sizeof file, &written, nullptr) ||
            !WriteFile(out, &info.bmiHeader, sizeof info.bmiHeader, &written, nullptr) ||
            !WriteFile(out, bits, size, &written, nullptr))
            error = "cannot write " + path;
        if (out != INVALID_HANDLE_VALUE) CloseHandle(out);
        DeleteObject(bitmap);
    }
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return error;
}

}  // namespace harbex::driver
