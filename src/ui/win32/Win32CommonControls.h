// The few functions of the common controls library that the kit calls.
//
// The library is not imported: an import would load it when the program
// starts, from the program's own folder first, before the process has
// restricted the library search (see platform/win32/Hardening). It loads
// by name on first use instead, which the manifest's choice of version
// redirects and the restricted search keeps in the system's folders.
#pragma once

#include "ui/win32/Win32Headers.h"

namespace harbex::ui::win32 {

struct CommonControls {
    BOOL(WINAPI* InitCommonControlsEx)(const INITCOMMONCONTROLSEX*) = nullptr;
    HIMAGELIST(WINAPI* ImageList_Create)(int, int, UINT, int, int) = nullptr;
    int(WINAPI* ImageList_AddMasked)(HIMAGELIST, HBITMAP, COLORREF) = nullptr;
    BOOL(WINAPI* ImageList_Destroy)(HIMAGELIST) = nullptr;
    int(WINAPI* ImageList_GetImageCount)(HIMAGELIST) = nullptr;

    bool Loaded() const {
        return InitCommonControlsEx && ImageList_Create && ImageList_AddMasked && ImageList_Destroy &&
               ImageList_GetImageCount;
    }
};

// Loaded once; the tree view classes are registered. Check Loaded().
const CommonControls& Comctl();

}  // namespace harbex::ui::win32
