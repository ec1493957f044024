// windows.h for the kit's Win32 backend, without the A/W macros whose
// names the kit and the platform interface use for their own methods.
#pragma once

#include <windows.h>
#include <windowsx.h>

#undef CreateFile
#undef DeleteFile
#undef CopyFile
#undef MoveFile
#undef CreateDirectory
#undef RemoveDirectory
#undef MessageBox
#undef LoadImage
