// DOS date and time (local time) against the system's file times (UTC).
#pragma once

#include "platform/win32/Win32Api.h"

#include <cstdint>

namespace harbex::platform::win32 {

// False when the DOS value is no valid date.
bool DosToFileTime(std::uint32_t dosDateTime, FILETIME& fileTime);
// 0 when the time cannot be expressed (before 1980 or after 2107).
std::uint32_t FileTimeToDos(const FILETIME& fileTime);

}  // namespace harbex::platform::win32
