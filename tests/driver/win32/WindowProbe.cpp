#include "driver/win32/WindowProbe.h"

#include <windows.h>
#include <richedit.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace harbex::driver {
namespace {

constexpr UINT kTimeoutMs = 2000;

HWND H(Hwnd h) { return reinterpret_cast<HWND>(h); }

std::string ClassOf(HWND hwnd) {
    char name[256] = {};
    GetClassNameA(hwnd, name, sizeof name);
    return name;
}

// What CollectTop needs, passed through the LPARAM; the output list is borrowed for the duration
// of EnumWindows.
struct EnumTop {
    std::vector<DWORD> pids;
    std::vector<TopWindow>* out;
};

// The process and the processes it started, and theirs: a launcher's
// windows are its engine's.
std::vector<DWORD> ProcessTree(DWORD root) {
    std::vector<DWORD> tree{root};
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return tree;
    std::vector<std::pair<DWORD, DWORD>> parents;  // process, parent
    PROCESSENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry))
        parents.emplace_back(entry.th32ProcessID, entry.th32ParentProcessID);
    CloseHandle(snapshot);
    for (std::size_t i = 0; i < tree.size(); ++i)
        for (const auto& [process, parent] : parents)
            if (parent == tree[i] && process != root && std::find(tree.begin(), tree.end(), process) == tree.end())
                tree.push_back(process);
    return tree;
}

BOOL CALLBACK CollectTop(HWND hwnd, LPARAM param) {
    auto* e = reinterpret_cast<EnumTop*>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    // Owner and visibility are tested before the text is asked for, so windows of unrelated
    // processes get no messages.
    if (std::find(e->pids.begin(), e->pids.end(), pid) != e->pids.end() && IsWindowVisible(hwnd))
        e->out->push_back({reinterpret_cast<Hwnd>(hwnd), ClassOf(hwnd), WindowText(reinterpret_cast<Hwnd>(hwnd))});
    return TRUE;
}

BOOL CALLBACK CollectChild(HWND hwnd, LPARAM param) {
    reinterpret_cast<std::vector<HWND>*>(param)->push_back(hwnd);
    return TRUE;
}

// EnumChildWindows also reports children of children, so the result covers the whole depth.
std::vector<HWND> ChildrenOf(HWND window) {
    std::vector<HWND> children;
    EnumChildWindows(window, CollectChild, reinterpret_cast<LPARAM>(&children));
    return children;
}

constexpr int kIconSize = 32;

// 32x32 pixels of a device context, or of an icon drawn on a plain colour.
class Pixels {
public:
    Pixels() {
        BITMAPINFO bi{};
        bi.bmiHeader.biSize = sizeof bi.bmiHeader;
        bi.bmiHeader.biWidth = kIconSize;
        // A negative height stores the rows from the top down, so At(33) is the pixel at x 1, y 1.
        bi.bmiHeader.biHeight = -kIconSize;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        bi.bmiHeader.biCompression = BI_RGB;
        dc_ = CreateCompatibleDC(nullptr);
        bitmap_ = CreateDIBSection(dc_, &bi, DIB_RGB_COLORS, &bits_, nullptr, 0);
        if (dc_ && bitmap_) old_ = SelectObject(dc_, bitmap_);
    }
    ~Pixels() {
        // A bitmap cannot be deleted while it is selected into a device context, so the old one
        // goes back first.
        if (old_) SelectObject(dc_, old_);
        if (bitmap_) DeleteObject(bitmap_);
        if (dc_) DeleteDC(dc_);
    }
    bool Ok() const { return old_ != nullptr && bits_ != nullptr; }
    // GDI may batch its drawing; GdiFlush completes it before At reads the bits directly.
    bool CopyFrom(HDC source, int x, int y) {
        return Ok() && BitBlt(dc_, 0, 0, kIconSize, kIconSize, source, x, y, SRCCOPY) && GdiFlush();
    }
    bool DrawOn(HICON icon, COLORREF background) {
        if (!Ok()) return false;
        HBRUSH brush = CreateSolidBrush(background);
        RECT all{0, 0, kIconSize, kIconSize};
        FillRect(dc_, &all, brush);
        DeleteObject(brush);
        return DrawIconEx(dc_, 0, 0, icon, kIconSize, kIconSize, 0, nullptr, DI_NORMAL) && GdiFlush();
    }
    // The top byte is not part of the colour and may differ between a screen copy and a drawn
    // icon.
    std::uint32_t At(int i) const { return static_cast<const std::uint32_t*>(bits_)[i] & 0xFFFFFF; }

private:
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ old_ = nullptr;
    void* bits_ = nullptr;
};

// Whether the screen shows this icon: its opaque pixels (the same on white
// and on black) must all match; transparent ones show the dialog behind.
bool ShowsIcon(const Pixels& screen, HICON icon) {
    Pixels onWhite, onBlack;
    if (!icon || !onWhite.DrawOn(icon, RGB(255, 255, 255)) || !onBlack.DrawOn(icon, RGB(0, 0, 0))) return false;
    int opaque = 0;
    for (int i = 0; i < kIconSize * kIconSize; ++i) {
        // A fully transparent pixel is FFFFFF on white and 000000 on black, so it says nothing
        // about the icon.
        if (onWhite.At(i) != onBlack.At(i)) continue;
        ++opaque;
        if (onWhite.At(i) != screen.At(i)) return false;
    }
    // More than 128 of the 1024 pixels must be opaque, or a nearly empty icon would match on very
    // little evidence.
    return opaque > kIconSize * kIconSize / 8;
}

// The kind of a message box icon. Icon handles belong to their process, so
// the driver compares what the screen shows with the system icons as it
// loads them itself; "other" when none matches.
std::string IconKind(HWND iconStatic) {
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutA(iconStatic, STM_GETICON, 0, 0, SMTO_ABORTIFHUNG, kTimeoutMs, &result) || !result)
        return "none";
    RECT r{};
    GetWindowRect(iconStatic, &r);
    Pixels screen;
    HDC screenDc = GetDC(nullptr);
    bool copied = screen.CopyFrom(screenDc, r.left, r.top);
    ReleaseDC(nullptr, screenDc);
    if (!copied) return "other";
    struct Known {
        LPCSTR id;
        const char* name;
    };
    const Known known[] = {
        {IDI_HAND, "error"}, {IDI_EXCLAMATION, "warning"}, {IDI_ASTERISK, "information"}, {IDI_QUESTION, "question"}};
    for (const auto& k : known)
        if (ShowsIcon(screen, LoadIconA(nullptr, k.id))) return k.name;
    return "other";
}

}  // namespace

void TerminateStartedProcesses(std::uint32_t processId) {
    const std::vector<DWORD> tree = ProcessTree(processId);
    // Runs from the end down to index 1, so a process ends before the one that started it, and the
    // root is left alone. With three entries it visits 2, then 1.
    for (std::size_t i = tree.size(); i-- > 1;) {
        HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, tree[i]);
        if (!process) continue;
        // Only starts the termination; the process may still exist for a moment after this
        // returns.
        TerminateProcess(process, 1);
        CloseHandle(process);
    }
}

std::vector<TopWindow> TopWindowsOf(std::uint32_t processId) {
    std::vector<TopWindow> windows;
    EnumTop e{ProcessTree(processId), &windows};
    EnumWindows(CollectTop, reinterpret_cast<LPARAM>(&e));
    return windows;
}

bool IsWindowAlive(Hwnd window) { return IsWindow(H(window)) != FALSE; }

std::string WindowText(Hwnd window) {
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutA(H(window), WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, kTimeoutMs, &length)) return {};
    std::vector<char> buffer(length + 2);
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutA(H(window), WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()),
                             SMTO_ABORTIFHUNG, kTimeoutMs, &copied))
        return {};
    return std::string(buffer.data(), copied < buffer.size() ? copied : buffer.size() - 1);
}

std::optional<RichTextFormat> FormatOfText(void* process, Hwnd control, const std::string& text) {
    // The control counts a paragraph break as one character.
    auto breaksAsOne = [](std::string s) {
        for (std::size_t at; (at = s.find("\r\n")) != std::string::npos;) s.erase(at + 1, 1);
        return s;
    };
    const std::string shown = breaksAsOne(WindowText(control));
    const std::size_t at = shown.find(breaksAsOne(text));
    if (text.empty() || at == std::string::npos) return std::nullopt;
    HWND hwnd = H(control);
    DWORD_PTR ignored = 0;
    SendMessageTimeoutA(hwnd, EM_SETSEL, at, at + text.size(), SMTO_ABORTIFHUNG, kTimeoutMs, &ignored);
    // EM_GETCHARFORMAT writes into the caller's memory: the structure lives
    // in the program's address space for the call.
    void* remote = VirtualAllocEx(process, nullptr, sizeof(CHARFORMATA), MEM_COMMIT, PAGE_READWRITE);
    if (!remote) return std::nullopt;
    CHARFORMATA format{};
    format.cbSize = sizeof format;
    std::optional<RichTextFormat> result;
    if (WriteProcessMemory(process, remote, &format, sizeof format, nullptr) &&
        SendMessageTimeoutA(hwnd, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(remote), SMTO_ABORTIFHUNG,
                            kTimeoutMs, &ignored) &&
        ReadProcessMemory(process, remote, &format, sizeof format, nullptr)) {
        // An effect counts only where the whole selection has it.
        auto has = [&](DWORD mask, DWORD effect) { return (format.dwMask & mask) && (format.dwEffects & effect); };
        result =
            RichTextFormat{has(CFM_BOLD, CFE_BOLD), has(CFM_ITALIC, CFE_ITALIC), has(CFM_UNDERLINE, CFE_UNDERLINE)};
    }
    VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    return result;
}

std::vector<ControlInfo> ControlsOf(Hwnd window) {
    std::vector<ControlInfo> controls;
    // GetWindowRect gives screen coordinates; subtracting the client origin makes them relative to
    // the window. A control at 130 in a window whose client area starts at 100 gets 30.
    POINT origin{0, 0};
    ClientToScreen(H(window), &origin);
    GUITHREADINFO gui{};
    gui.cbSize = sizeof gui;
    // Focus belongs to a thread's input state, so it is asked of the window's own thread. If the
    // call fails, hwndFocus stays null and no control counts as focused.
    GetGUIThreadInfo(GetWindowThreadProcessId(H(window), nullptr), &gui);
    for (HWND child : ChildrenOf(H(window))) {
        ControlInfo c;
        c.handle = reinterpret_cast<Hwnd>(child);
        c.className = ClassOf(child);
        c.text = WindowText(c.handle);
        // Ids are taken as signed 16-bit numbers, so 65535 becomes -1.
        c.id = static_cast<int>(static_cast<short>(GetDlgCtrlID(child)));
        // Controls of one class are numbered in enumeration order, so a new control placed earlier
        // shifts the later ones.
        for (const auto& earlier : controls)
            if (SameText(earlier.className, c.className)) ++c.classIndex;
        RECT r{};
        GetWindowRect(child, &r);
        c.left = r.left - origin.x;
        c.top = r.top - origin.y;
        c.width = r.right - r.left;
        c.height = r.bottom - r.top;
        c.visible = IsWindowVisible(child) != FALSE;
        c.enabled = IsWindowEnabled(child) != FALSE;
        c.focused = gui.hwndFocus == child;
        LONG style = GetWindowLongA(child, GWL_STYLE);
        // Button types are numbers, not flags: an automatic check box is 3 and would pass a plain
        // test for bit 1.
        c.defaultButton = SameText(c.className, "Button") && (style & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
        controls.push_back(c);
    }
    return controls;
}

std::optional<MessageBoxInfo> ReadMessageBox(Hwnd dialog) {
    MessageBoxInfo box;
    box.caption = WindowText(dialog);
    box.icon = "none";
    // Kept apart from the text itself, so a box with an empty text static is still accepted.
    bool haveText = false;
    for (HWND child : ChildrenOf(H(dialog))) {
        std::string cls = ClassOf(child);
        LONG style = GetWindowLongA(child, GWL_STYLE);
        if (SameText(cls, "Static")) {
            if ((style & SS_TYPEMASK) == SS_ICON) {
                if (IsWindowVisible(child)) box.icon = IconKind(child);
            } else if (!haveText) {
                // Only the first static that is not an icon supplies the text.
                box.text = WindowText(reinterpret_cast<Hwnd>(child));
                haveText = true;
            }
        } else if (SameText(cls, "Button") && IsWindowVisible(child)) {
            box.buttons.push_back(StripMnemonic(WindowText(reinterpret_cast<Hwnd>(child))));
        }
    }
    if (!haveText) return std::nullopt;
    return box;
}

bool AnswerMessageBox(Hwnd dialog, const std::string& button) {
    for (HWND child : ChildrenOf(H(dialog))) {
        if (!SameText(ClassOf(child), "Button") || !IsWindowVisible(child)) continue;
        if (!SameText(StripMnemonic(WindowText(reinterpret_cast<Hwnd>(child))), button)) continue;
        // Posted, not sent: the box's modal loop ends it, and the driver
        // never blocks on a program that stopped answering.
        WORD id = static_cast<WORD>(GetDlgCtrlID(child));
        return PostMessageA(H(dialog), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(child)) !=
               FALSE;
    }
    return false;
}

}  // namespace harbex::driver
