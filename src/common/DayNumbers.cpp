/*
 * Converts between calendar dates, day numbers and packed DOS date-times, and reads a day number
 * from text. Dates pass through a count of days from 1 March of year 0, which kDayZero shifts so
 * that 30 December 1899 becomes 0. Encoding checks its fields and throws, while decoding a DOS
 * value only unpacks bits, so IsValidDosDateTime decodes first and tests the fields afterwards.
 */
#include "common/DayNumbers.h"

#include "common/Errors.h"

#include <limits>

namespace harbex {
namespace {

// Days from 1 March of year 0 (proleptic Gregorian) to the given date, after
// the well-known era-based algorithm; exact for negative years too.
long long DaysFromCivil(long long y, int m, int d) {
    // January and February count as months 10 and 11 of the year before, which puts the leap day
    // at the very end of a counted year.
    y -= m <= 2;
    // Division truncates toward zero, so a negative year is shifted first to round down: year -1
    // gives era -1 and yoe 399.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    // The quotient is the number of days before the month, counted from March: April is month 1
    // and gives (153 + 2) / 5 = 31.
    const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe;
}

CalendarDate CivilFromDays(long long z) {
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    // Takes the leap days out before dividing by 365. The last day of an era, 146096, becomes
    // 145999 and so stays in year 399 instead of spilling into 400.
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    const long long y = yoe + era * 400 + (m <= 2);
    return CalendarDate{static_cast<int>(y), m, d};
}

const long long kDayZero = DaysFromCivil(1899, 12, 30);

}  // namespace

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

int DayNumberFromDate(const CalendarDate& date) {
    // A month outside 1..12 makes DaysInMonth return 0, so the day test rejects it as well and no
    // separate month check is needed.
    if (date.day < 1 || date.day > DaysInMonth(date.year, date.month))
        throw EHarbex("Invalid argument to date encode", ErrorKind::Conversion);
    return static_cast<int>(DaysFromCivil(date.year, date.month, date.day) - kDayZero);
}

CalendarDate DateFromDayNumber(int dayNumber) { return CivilFromDays(kDayZero + dayNumber); }

int WeekdayOfDayNumber(int dayNumber) {
    // Day 0 was a Saturday.
    int w = (dayNumber + 6) % 7;
    // The remainder keeps the sign of the dividend: day -7 gives -1, which becomes 6, a Saturday
    // like day 0.
    return w < 0 ? w + 7 : w;
}

std::uint32_t DosDateTimeFrom(const CalendarDateTime& dt) {
    const CalendarDate& d = dt.date;
    if (d.year < 1980 || d.year > 2107 || d.day < 1 || d.day > DaysInMonth(d.year, d.month) || dt.hour < 0 ||
        dt.hour > 23 || dt.minute < 0 || dt.minute > 59 || dt.second < 0 || dt.second > 59)
        throw EHarbex("Invalid argument to date encode", ErrorKind::Conversion);
    const std::uint32_t date = (static_cast<std::uint32_t>(d.year - 1980) << 9) | (d.month << 5) | d.day;
    // Seconds are stored in steps of two, so an odd one is rounded down: 59 is stored as 29 and
    // reads back as 58.
    const std::uint32_t time = (dt.hour << 11) | (dt.minute << 5) | (dt.second / 2);
    return (date << 16) | time;
}

CalendarDateTime DateTimeFromDos(std::uint32_t dos) {
    const std::uint32_t date = dos >> 16, time = dos & 0xFFFF;
    CalendarDateTime dt;
    dt.date.year = 1980 + static_cast<int>(date >> 9);
    dt.date.month = static_cast<int>((date >> 5) & 0x0F);
    dt.date.day = static_cast<int>(date & 0x1F);
    dt.hour = static_cast<int>(time >> 11);
    dt.minute = static_cast<int>((time >> 5) & 0x3F);
    dt.second = static_cast<int>((time & 0x1F) * 2);
    return dt;
}

bool IsValidDosDateTime(std::uint32_t dos) {
    const CalendarDateTime dt = DateTimeFromDos(dos);
    // The bit fields can hold more than a clock shows; a stored second of 30, for one, decodes to
    // 60 and fails here.
    return dt.date.day >= 1 && dt.date.day <= DaysInMonth(dt.date.year, dt.date.month) && dt.hour <= 23 &&
           dt.minute <= 59 && dt.second <= 59;
}

int ParseDayNumber(std::string_view text) {
    auto fail = [&]() -> int {
        throw EHarbex("'" + std::string(text) + "' is not a valid integer value", ErrorKind::Conversion);
    };
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    if (i == text.size()) return fail();
    long long value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return fail();
        value = value * 10 + (text[i] - '0');
        // Tested after each digit so that value cannot overflow however long the text is. One past
        // the maximum passes for now, because -2147483648 needs it; the check after the sign is
        // applied rejects it for a positive number.
        if (value > static_cast<long long>(std::numeric_limits<int>::max()) + 1) return fail();
    }
    if (negative) value = -value;
    if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min()) return fail();
    return static_cast<int>(value);
}

}  // namespace harbex
