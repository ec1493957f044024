// The system's own wording for its error codes.
#pragma once

#include <string>

#include "common/Errors.h"

namespace harbex::platform::win32 {

// FormatMessageA's text for code, without the trailing line break; a
// generic text naming the code when the system has none.
std::string SystemMessage(unsigned long code);

// The message for GetLastError() at the moment of the call.
std::string LastErrorMessage();

// Throws EHarbex(kind) with the last error's message, prefixed by context
// when it is not empty ("Cannot open file "C:\x": Access is denied.").
[[noreturn]] void ThrowLastError(const std::string& context, ErrorKind kind = ErrorKind::InOut);

}  // namespace harbex::platform::win32
