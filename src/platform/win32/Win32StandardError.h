// The standard error stream of the Windows programs. Free of Windows
// headers, like Win32Platform.h.
#pragma once

#include "common/TextSink.h"

namespace harbex::platform::win32 {

// Written straight to the process's error handle, each "\n" as "\r\n" as
// a text-mode stream writes it; nothing at all when the program has no
// error handle (a GUI program started without one).
TextSink& StandardError();

}  // namespace harbex::platform::win32
