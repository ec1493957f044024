#include "platform/win32/Win32ShellItems.h"

#include "platform/win32/Win32Api.h"
#include "platform/win32/QuietErrors.h"
#include "platform/win32/WideText.h"

#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>

#include <vector>

namespace harbex::platform::win32 {

Shell::ItemLook ShellSmallIcon(const std::string& path, bool open) {
    // The shell reads a drive's medium only for what it is asked; with the
    // error boxes off, an empty drive gives no "insert a disk" box either.
    QuietErrors quiet;
    SHFILEINFOA info{};
    // Asking for the index creates no icon handle, so there is nothing to destroy afterwards.
    UINT flags = SHGFI_SYSICONINDEX | SHGFI_SMALLICON | SHGFI_DISPLAYNAME;
    if (open) flags |= SHGFI_OPENICON;
    Shell::ItemLook look;
    if (!SHGetFileInfoA(path.c_str(), 0, &info, sizeof info, flags)) return look;
    look.iconIndex = info.iIcon;
    look.displayName = info.szDisplayName;
    return look;
}

std::uintptr_t ShellSmallImageList() {
    // Any existing folder serves; the Windows folder always exists.
    char windows[MAX_PATH + 1] = {};
    if (!GetWindowsDirectoryA(windows, MAX_PATH)) return 0;
    SHFILEINFOA info{};
    // With SHGFI_SYSICONINDEX the return value is the image list itself. The system owns it, so
    // callers must not destroy it.
    return static_cast<std::uintptr_t>(
        SHGetFileInfoA(windows, 0, &info, sizeof info, SHGFI_SYSICONINDEX | SHGFI_SMALLICON));
}

bool ShellFolderShared(const std::string& path) {
    QuietErrors quiet;
    const HRESULT com = CoInitialize(nullptr);
    bool shared = false;
    IShellFolder* desktop = nullptr;
    if (SUCCEEDED(SHGetDesktopFolder(&desktop))) {
        WideText name(path);
        if (name.size() > 3 && name.back() == L'\\') name.pop_back();
        if (name.size() > MAX_PATH) name.resize(MAX_PATH);
        LPITEMIDLIST item = nullptr;
        if (SUCCEEDED(desktop->ParseDisplayName(nullptr, nullptr, name.data(), nullptr, &item, nullptr))) {
            IShellFolder* parent = nullptr;
            LPCITEMIDLIST last = nullptr;
            if (SUCCEEDED(SHBindToParent(item, IID_IShellFolder, reinterpret_cast<void**>(&parent), &last))) {
                SFGAOF attributes = SFGAO_SHARE;
                shared = SUCCEEDED(parent->GetAttributesOf(1, &last, &attributes)) && (attributes & SFGAO_SHARE);
                parent->Release();
            }
            CoTaskMemFree(item);
        }
        desktop->Release();
    }
    if (SUCCEEDED(com)) CoUninitialize();
    return shared;
}

}  // namespace harbex::platform::win32
