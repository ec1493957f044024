// windows.h for the kit's Win32 backend: the platform's own include, which
// drops the A/W macros that share their names with Platform methods, plus
// the one macro the kit itself uses as a name.
#pragma once

#include "platform/win32/Win32Api.h"

#include <windowsx.h>
#include <commctrl.h>

#undef LoadImage
