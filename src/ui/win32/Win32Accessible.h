// What screen readers learn of the kit's own controls through the
// accessibility interfaces, where the system's standard object knows too
// little: a tree view's nodes with their check states, and a gauge's value.
#pragma once

#include "ui/win32/Win32Headers.h"

namespace harbex::ui::win32 {

// The answer to WM_GETOBJECT for the control's window: an object that adds
// what the kit knows to the system's own, or 0 (the system answers) where
// there is nothing to add or the accessibility library is missing.
LRESULT AccessibleObjectOf(HWND control, WPARAM wParam, LPARAM objectId);

}  // namespace harbex::ui::win32
