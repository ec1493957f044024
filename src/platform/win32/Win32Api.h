// windows.h without the A/W macros that share their names with Platform
// methods (CreateFile, MessageBox, ...). Every file of this folder includes
// the system headers through here, before any other header.
#pragma once

#include <windows.h>

#undef CreateFile
#undef DeleteFile
#undef CopyFile
#undef MoveFile
#undef CreateDirectory
#undef RemoveDirectory
#undef MessageBox
