#include "ui/win32/Win32RichView.h"

#include <richedit.h>

#include <string>

#include "common/Errors.h"
#include "ui/win32/Win32Backend.h"

namespace harbex::ui::win32 {
namespace {

DWORD CALLBACK ReadFromHandle(DWORD_PTR cookie, LPBYTE buffer, LONG count, LONG* got) {
    HANDLE file = reinterpret_cast<HANDLE>(cookie);
    DWORD read = 0;
    if (!ReadFile(file, buffer, DWORD(count), &read, nullptr)) {
        *got = 0;
        return 1;
    }
    // A line break split between two pieces becomes two breaks in Wine's
    // control: a piece never ends between CR and LF.
    if (read > 1 && read == DWORD(count) && buffer[read - 1] == '\r') {
        SetFilePointer(file, -1, nullptr, FILE_CURRENT);
        --read;
    }
    *got = LONG(read);
    return 0;
}

// One pass of the file through EM_STREAMIN; false when the control
// reported an error (for SF_RTF also: the file is no rich text).
bool StreamIn(HWND hwnd, HANDLE file, WPARAM format) {
    SetFilePointer(file, 0, nullptr, FILE_BEGIN);
    EDITSTREAM stream{};
    stream.dwCookie = reinterpret_cast<DWORD_PTR>(file);
    stream.pfnCallback = &ReadFromHandle;
    SendMessageA(hwnd, EM_STREAMIN, format, reinterpret_cast<LPARAM>(&stream));
    return stream.dwError == 0;
}

}  // namespace

bool LoadRichEditLibrary() {
    static HMODULE module = [] {
        char folder[MAX_PATH];
        UINT length = GetSystemDirectoryA(folder, MAX_PATH);
        if (length == 0 || length >= MAX_PATH) return HMODULE(nullptr);
        std::string path = std::string(folder, length) + "\\riched20.dll";
        return LoadLibraryA(path.c_str());
    }();
    return module != nullptr;
}

Win32RichViewPeer::Win32RichViewPeer(Win32Backend& backend, TControl& control, Win32FormPeer& form)
    : Win32ControlPeer(backend, control, form) {
    // The control's own limit is 32,767 characters; a licence may be longer.
    SendMessageA(ToHwnd(Handle()), EM_EXLIMITTEXT, 0, 0x7FFFFFF0);
}

bool Win32RichViewPeer::LoadFile(const std::string& path) {
    HWND hwnd = ToHwnd(Handle());
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) throw EHarbex(kLoadStreamFailed, ErrorKind::InOut);
    bool rich = StreamIn(hwnd, file, SF_RTF);
    bool loaded = rich || StreamIn(hwnd, file, SF_TEXT);
    CloseHandle(file);
    if (!loaded) {
        SetWindowTextA(hwnd, "");
        throw EHarbex(kLoadStreamFailed, ErrorKind::InOut);
    }
    return rich;
}

std::string Win32RichViewPeer::PlainText() {
    HWND hwnd = ToHwnd(Handle());
    GETTEXTLENGTHEX length{GTL_USECRLF | GTL_NUMBYTES | GTL_PRECISE, CP_ACP};
    LRESULT bytes = SendMessageA(hwnd, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&length), 0);
    if (bytes <= 0) return std::string();
    std::string text(std::size_t(bytes) + 1, '\0');
    GETTEXTEX get{};
    get.cb = DWORD(text.size());
    get.flags = GT_USECRLF;
    get.codepage = CP_ACP;
    LRESULT got =
        SendMessageA(hwnd, EM_GETTEXTEX, reinterpret_cast<WPARAM>(&get), reinterpret_cast<LPARAM>(text.data()));
    text.resize(got > 0 ? std::size_t(got) : 0);
    return text;
}

}  // namespace harbex::ui::win32
