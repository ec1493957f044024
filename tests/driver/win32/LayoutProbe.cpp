/*
 * Measures and questions a window's controls from the outside. TextOverflows takes the controls
 * from ControlsOf, lets TextRoom decide how much space each leaves for its text, and has GDI
 * calculate the text's size in a font made for the requested DPI, without drawing it. AccessibleOf
 * and AccessibleChildrenOf ask the system for a control's IAccessible object and pass it to
 * Describe, which turns the answers into plain strings. ComReady has to run before those requests,
 * so both functions call it first.
 */
#include "driver/win32/LayoutProbe.h"

#include <windows.h>
#include <oleacc.h>

#include <memory>

namespace harbex::driver {
namespace {

HWND H(Hwnd h) { return reinterpret_cast<HWND>(h); }

std::string ClassOf(HWND hwnd) {
    char name[64] = {};
    GetClassNameA(hwnd, name, sizeof name);
    return name;
}

// Takes ownership of the BSTR and frees it after the conversion, so the caller must not use or
// free it again. Null gives an empty string.
std::string Narrow(BSTR text) {
    if (!text) return {};
    const int length = SysStringLen(text);
    const int bytes = WideCharToMultiByte(CP_ACP, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string out(std::size_t(bytes), '\0');
    WideCharToMultiByte(CP_ACP, 0, text, length, out.data(), bytes, nullptr, nullptr);
    SysFreeString(text);
    return out;
}

struct Room {
    int width = 0, height = 0;
};

// The room a control gives its text, and whether the text wraps there.
bool TextRoom(HWND control, int dpi, Room& room, bool& wraps) {
    RECT client;
    GetClientRect(control, &client);
    room = {client.right, client.bottom};
    const std::string cls = ClassOf(control);
    const LONG style = GetWindowLongA(control, GWL_STYLE);
    if (lstrcmpiA(cls.c_str(), "Static") == 0) {
        wraps = true;
        return true;
    }
    // False tells TextOverflows to skip the control: other window classes, picture buttons and
    // group boxes are not measured.
    if (lstrcmpiA(cls.c_str(), "Button") != 0) return false;
    const LONG type = style & BS_TYPEMASK;
    if (style & (BS_BITMAP | BS_ICON) || type == BS_GROUPBOX) return false;
    wraps = (style & BS_MULTILINE) != 0;
    // These types draw a box beside the text, which takes 17 pixels of width at 96 DPI and 34 at
    // 192.
    if (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON) {
        // The box and the gap after it, as the system draws them.
        room.width -= MulDiv(13 + 4, dpi, 96);
    } else {
        // A push button's edges and focus rectangle.
        room.width -= MulDiv(6, dpi, 96);
        room.height -= MulDiv(4, dpi, 96);
    }
    return true;
}

}  // namespace

std::vector<std::string> TextOverflows(Hwnd window, int dpi, const std::string& font, int points) {
    std::vector<std::string> out;
    // A negative height asks for the character height without the internal leading, which is what
    // a point size means: 8 points at 96 DPI give -11.
    HFONT made = CreateFontA(-MulDiv(points, dpi, 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                             font.c_str());
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, made);
    // Labels are drawn unclipped and may reach this far past their width.
    const int overhang = MulDiv(2, dpi, 96);
    for (const ControlInfo& c : ControlsOf(window)) {
        if (!c.visible || c.text.empty()) continue;
        Room room;
        bool wraps = false;
        if (!TextRoom(H(c.handle), dpi, room, wraps) || room.width <= 0) continue;
        // The width goes in as the limit for wrapping. DT_CALCRECT then only rewrites the
        // rectangle: the bottom grows with the lines, and the right edge moves out for a single
        // line or a word that is too wide.
        RECT need{0, 0, room.width, 0};
        DrawTextA(dc, c.text.c_str(), int(c.text.size()), &need,
                  DT_CALCRECT | DT_EXPANDTABS | (wraps ? DT_WORDBREAK : DT_SINGLELINE));
        if (need.right > room.width + overhang || need.bottom > room.height) {
            out.push_back(FormatControl(c) + " needs " + std::to_string(need.right) + "x" +
                          std::to_string(need.bottom) + ", has " + std::to_string(room.width) + "x" +
                          std::to_string(room.height));
        }
    }
    // The font must be out of the device context before it is deleted, so the old one goes back
    // first.
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(made);
    return out;
}

namespace {

struct Released {
    void operator()(IUnknown* p) const {
        if (p) p->Release();
    }
};

AccessibleInfo Describe(IAccessible* object, VARIANT child) {
    AccessibleInfo info;
    info.found = true;
    BSTR text = nullptr;
    if (object->get_accName(child, &text) == S_OK) info.name = Narrow(text);
    // Narrow has freed the string from the name call, so the pointer is reset before it is used
    // again.
    text = nullptr;
    if (object->get_accValue(child, &text) == S_OK) info.value = Narrow(text);
    VARIANT v;
    VariantInit(&v);
    // A role can also come as a string; only the numeric kind is translated, and otherwise the
    // role stays empty.
    if (object->get_accRole(child, &v) == S_OK && v.vt == VT_I4) {
        char role[128] = {};
        GetRoleTextA(DWORD(v.lVal), role, sizeof role);
        info.role = role;
    }
    VariantClear(&v);
    if (object->get_accState(child, &v) == S_OK && v.vt == VT_I4) info.state = v.lVal;
    VariantClear(&v);
    return info;
}

}  // namespace

// Objects a program makes for its own controls come across processes
// through COM.
void ComReady() {
    // The static makes this run once, on the thread of the first call. COM is initialised per
    // thread, so the probes belong on that same thread.
    static const HRESULT ready = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    (void)ready;
}

AccessibleInfo AccessibleOf(Hwnd control, long child) {
    ComReady();
    IAccessible* raw = nullptr;
    if (FAILED(AccessibleObjectFromWindow(H(control), DWORD(OBJID_CLIENT), IID_IAccessible,
                                          reinterpret_cast<void**>(&raw))) ||
        !raw)
        return {};
    std::unique_ptr<IAccessible, Released> object(raw);
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    // Id 0 is the control itself; higher ids are its simple children.
    self.lVal = child;
    return Describe(object.get(), self);
}

std::vector<AccessibleInfo> AccessibleChildrenOf(Hwnd control) {
    ComReady();
    std::vector<AccessibleInfo> out;
    IAccessible* raw = nullptr;
    if (FAILED(AccessibleObjectFromWindow(H(control), DWORD(OBJID_CLIENT), IID_IAccessible,
                                          reinterpret_cast<void**>(&raw))) ||
        !raw)
        return out;
    std::unique_ptr<IAccessible, Released> object(raw);
    long count = 0;
    object->get_accChildCount(&count);
    // Child ids start at 1 because 0 means the object itself. The children are described through
    // the parent's interface, so one object serves the whole loop.
    for (long i = 1; i <= count; ++i) {
        VARIANT child;
        VariantInit(&child);
        child.vt = VT_I4;
        child.lVal = i;
        out.push_back(Describe(object.get(), child));
    }
    return out;
}

}  // namespace harbex::driver
