// The gauge's window class: a bar and its percentage.
#pragma once

#include "ui/win32/Win32Headers.h"

namespace harbex::ui::win32 {

// Window text: the percentage ("42%"); GWLP_USERDATA: the control's peer.
LRESULT CALLBACK GaugeProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace harbex::ui::win32
