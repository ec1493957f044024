/*
 * Converts between packed DOS values, with the date in the upper 16 bits and the time in the
 * lower, and file times. Both directions pass through local time, and DOS time counts in
 * two-second steps.
 */
#include "platform/win32/Win32FileTime.h"

namespace harbex::platform::win32 {

bool DosToFileTime(std::uint32_t dosDateTime, FILETIME& fileTime) {
    FILETIME local;
    if (!DosDateTimeToFileTime(static_cast<WORD>(dosDateTime >> 16), static_cast<WORD>(dosDateTime & 0xFFFF), &local))
        return false;
    return LocalFileTimeToFileTime(&local, &fileTime) != FALSE;
}

std::uint32_t FileTimeToDos(const FILETIME& fileTime) {
    FILETIME local;
    WORD date = 0, time = 0;
    if (!FileTimeToLocalFileTime(&fileTime, &local) || !FileTimeToDosDateTime(&local, &date, &time)) return 0;
    return (static_cast<std::uint32_t>(date) << 16) | time;
}

}  // namespace harbex::platform::win32
