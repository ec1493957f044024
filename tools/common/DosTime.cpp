/*
 * Converts between time_t and the packed DOS date and time, with CalendarDateTime as the step
 * between. Both ways use the local time zone of the C library, so one DOS value means different
 * moments in different zones.
 */
#include "tools/common/DosTime.h"

#include <algorithm>

#include "common/DayNumbers.h"

namespace harbex::tools {
namespace {

bool LocalTime(std::time_t t, std::tm& out) {
#ifdef _WIN32
    return localtime_s(&out, &t) == 0;
#else
    return localtime_r(&t, &out) != nullptr;
#endif
}

}  // namespace

std::uint32_t ToDosDateTime(std::time_t t) {
    std::tm tm{};
    CalendarDateTime dt;
    // A time the C library cannot convert is treated like one before 1980. tm_year counts from
    // 1900, so 80 is 1980.
    if (!LocalTime(t, tm) || tm.tm_year < 80) {
        dt.date = {1980, 1, 1};
    } else if (tm.tm_year > 2107 - 1900) {
        // The last moment a DOS date can hold.
        dt = {{2107, 12, 31}, 23, 59, 58};
    } else {
        // A leap second (60) is kept in the minute it belongs to.
        dt = {{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday}, tm.tm_hour, tm.tm_min, std::min(tm.tm_sec, 59)};
    }
    return DosDateTimeFrom(dt);
}

std::optional<std::time_t> FromDosDateTime(std::uint32_t dos) {
    if (!IsValidDosDateTime(dos)) return std::nullopt;
    const CalendarDateTime dt = DateTimeFromDos(dos);
    std::tm tm{};
    tm.tm_year = dt.date.year - 1900;
    tm.tm_mon = dt.date.month - 1;
    tm.tm_mday = dt.date.day;
    tm.tm_hour = dt.hour;
    tm.tm_min = dt.minute;
    tm.tm_sec = dt.second;
    // A DOS value does not say whether daylight saving time applied; -1 makes mktime work it out.
    tm.tm_isdst = -1;
    const std::time_t t = std::mktime(&tm);
    // No valid result is lost here: -1 is the second before 1970 began in UTC, and DOS dates start
    // in 1980.
    if (t == static_cast<std::time_t>(-1)) return std::nullopt;
    return t;
}

}  // namespace harbex::tools
