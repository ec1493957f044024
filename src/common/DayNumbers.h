// Calendar arithmetic on day numbers and DOS date-times.
//
// A day number counts whole days from 30 December 1899 (day 0), negative
// before it, in the proleptic Gregorian calendar. A DOS date-time holds the
// date in its high 16 bits (year-1980, month, day) and the time in its low
// 16 bits (hour, minute, second/2).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace harbex {

struct CalendarDate {
    int year = 1899;
    int month = 12;  // 1..12
    int day = 30;    // 1..31
    bool operator==(const CalendarDate& o) const { return year == o.year && month == o.month && day == o.day; }
};

struct CalendarDateTime {
    CalendarDate date;
    int hour = 0, minute = 0, second = 0;
    bool operator==(const CalendarDateTime& o) const {
        return date == o.date && hour == o.hour && minute == o.minute && second == o.second;
    }
};

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);  // 0 for a month outside 1..12

// Throws EHarbex(Conversion) when the date is no real calendar date.
int DayNumberFromDate(const CalendarDate& date);
CalendarDate DateFromDayNumber(int dayNumber);
// 0 = Sunday .. 6 = Saturday.
int WeekdayOfDayNumber(int dayNumber);

// Throws EHarbex(Conversion) for a date outside 1980..2107 or no real date-time.
std::uint32_t DosDateTimeFrom(const CalendarDateTime& dateTime);
// Field values are taken as stored (a damaged value may give day 0 or month 13);
// use IsValidDosDateTime to check.
CalendarDateTime DateTimeFromDos(std::uint32_t dosDateTime);
bool IsValidDosDateTime(std::uint32_t dosDateTime);

// A decimal integer text as a day number: an optional sign and digits,
// within the 32-bit range; blanks around it are not accepted. Throws
// EHarbex(Conversion) "'<text>' is not a valid integer value" otherwise.
int ParseDayNumber(std::string_view text);

}  // namespace harbex
