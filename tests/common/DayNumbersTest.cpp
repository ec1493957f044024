#include "common/DayNumbers.h"
#include "common/Errors.h"

#include <gtest/gtest.h>

namespace harbex {
namespace {

TEST(DayNumbers, ConvertBothWaysAcrossDayZero) {
    struct Case {
        int day;
        CalendarDate date;
    };
    const Case cases[] = {
        {0, {1899, 12, 30}},   {1, {1899, 12, 31}},  {2, {1900, 1, 1}},         {-1, {1899, 12, 29}},
        {60, {1900, 2, 28}},   {61, {1900, 3, 1}},   {36526, {2000, 1, 1}},     {36585, {2000, 2, 29}},
        {45292, {2024, 1, 1}}, {-693593, {1, 1, 1}}, {2958465, {9999, 12, 31}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.day);
        EXPECT_EQ(DateFromDayNumber(c.day), c.date);
        EXPECT_EQ(DayNumberFromDate(c.date), c.day);
    }
    EXPECT_EQ(WeekdayOfDayNumber(0), 6);
    EXPECT_EQ(WeekdayOfDayNumber(-1), 5);
    EXPECT_THROW(DayNumberFromDate({2023, 2, 29}), EHarbex);
}

TEST(DayNumbers, DosDateTimeRoundTripsAtTwoSecondResolution) {
    const CalendarDateTime dt{{2024, 5, 17}, 13, 45, 58};
    const std::uint32_t dos = DosDateTimeFrom(dt);
    // The high word holds the year since 1980 (2024 gives 44), month and day; the low word holds
    // hour, minute and half the seconds, 58 / 2 = 29.
    EXPECT_EQ(dos >> 16, (44u << 9) | (5u << 5) | 17u);
    EXPECT_EQ(dos & 0xFFFF, (13u << 11) | (45u << 5) | 29u);
    EXPECT_EQ(DateTimeFromDos(dos), dt);
    EXPECT_EQ(DateTimeFromDos(DosDateTimeFrom({{1980, 1, 1}, 0, 0, 59})).second, 58);
    EXPECT_THROW(DosDateTimeFrom({{1979, 12, 31}, 0, 0, 0}), EHarbex);
    EXPECT_FALSE(IsValidDosDateTime(0));  // month 0, day 0
    EXPECT_TRUE(IsValidDosDateTime(dos));
}

TEST(DayNumbers, ParsingAcceptsOnlyDecimalIntegers) {
    EXPECT_EQ(ParseDayNumber("45292"), 45292);
    EXPECT_EQ(ParseDayNumber("-12"), -12);
    // 2147483648 does not fit an int, so the lowest value is written as a subtraction.
    EXPECT_EQ(ParseDayNumber("-2147483648"), -2147483647 - 1);
    for (const char* bad : {"", "-", "12a", "1.5", " 12", "2147483648", "99999999999999999999"}) {
        SCOPED_TRACE(bad);
        try {
            ParseDayNumber(bad);
            ADD_FAILURE() << "accepted";
        } catch (const EHarbex& e) {
            EXPECT_EQ(e.Kind(), ErrorKind::Conversion);
            EXPECT_EQ(e.Message(), std::string("'") + bad + "' is not a valid integer value");
        }
    }
}

}  // namespace
}  // namespace harbex
