/*
 * Tests the day numbering of the two-digit year window 1994 to 2093, where 1 January 1994 is day 1
 * and 31 December 2093 is day 36525. Known days, the year and month start tables for 1994–1999 and
 * a walk over every date check DayNumber and MonthMarkDay. The helpers for leap years, month
 * lengths and two-digit years are checked on their own. ReadReleaseDate and ReleaseDayNumber run
 * over one table of texts in both date orders, and RecordDayNumber is checked on day-first dotted
 * dates only.
 */
#include "analysis/day_number.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/case_name.h"

namespace vlx {
namespace {

// E.g. 1.3.1995 is the 365 days of 1994 plus 31 of January and 28 of February, plus 1, giving 425;
// 29.2.1996 is 730 + 31 + 29 = 790.
TEST(DayNumberTest, KnownDaysOfTheWindow) {
  const struct {
    CalendarDate date;
    int day;
  } cases[] = {
      {{1, 1, 1994}, 1},     {{31, 12, 1999}, 2191},  {{1, 3, 1995}, 425},
      {{15, 6, 1996}, 897},  {{29, 2, 1996}, 790},    {{1, 1, 2000}, 2192},
      {{29, 2, 2000}, 2251}, {{17, 12, 2026}, 12039}, {{31, 12, 2093}, 36525},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DayNumber(c.date), c.day) << c.date.day << '.' << c.date.month << '.' << c.date.year;
}

// 1994 to 1999 exactly as the tables of year and month starts count them.
TEST(DayNumberTest, SameAsTheTablesFor1994To1999) {
  // yearStart counts the days before each year, with 1996 adding 366 so that 1997 starts at 1096;
  // monthStart is a non-leap year's days before each month.
  const int yearStart[] = {0, 365, 730, 1096, 1461, 1826};
  const int monthStart[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  for (int year = 94; year <= 99; ++year) {
    for (int month = 1; month <= 12; ++month) {
      // Only 1996 is a leap year among these, and its extra day counts from March on.
      const int leapDay = year == 96 && month > 2 ? 1 : 0;
      // MonthMarkDay must be the day number of the day before the month's first day, so adding the
      // day of the month gives DayNumber.
      EXPECT_EQ(MonthMarkDay(month, 1900 + year), yearStart[year - 94] + monthStart[month - 1] + leapDay)
          << month << '/' << year;
      for (int day = 1; day <= DaysInMonth(month, 1900 + year); ++day) {
        const int table = yearStart[year - 94] + monthStart[month - 1] + day + leapDay;
        ASSERT_EQ(DayNumber({day, month, 1900 + year}), table) << day << '.' << month << '.' << year;
      }
    }
  }
}

// Every date of the window is one day after the one before it.
TEST(DayNumberTest, EveryDayOfTheWindowFollowsTheDayBefore) {
  // Counting up from 1 across every real date asserts there are no gaps or repeats; the total of
  // 36525 is 100 years of 365 days plus the 25 leap days of 1996, 2000, …, 2092.
  int expected = 1;
  for (int year = kFirstWindowYear; year <= kLastWindowYear; ++year)
    for (int month = 1; month <= 12; ++month)
      for (int day = 1; day <= DaysInMonth(month, year); ++day)
        ASSERT_EQ(DayNumber({day, month, year}), expected++) << day << '.' << month << '.' << year;
  EXPECT_EQ(expected - 1, 36525);
}

TEST(DayNumberTest, LeapYearsAndMonthLengths) {
  EXPECT_TRUE(IsLeapYear(1996));
  EXPECT_TRUE(IsLeapYear(2000));  // divisible by 400
  EXPECT_FALSE(IsLeapYear(1900));
  EXPECT_FALSE(IsLeapYear(1995));
  EXPECT_EQ(DaysInMonth(2, 2000), 29);
  EXPECT_EQ(DaysInMonth(2, 2093), 28);
  EXPECT_EQ(DaysInMonth(4, 1997), 30);
  EXPECT_EQ(DaysInMonth(12, 1997), 31);
}

TEST(DayNumberTest, TwoDigitYearsOfTheWindow) {
  // 94–99 map to the 1900s and 0–93 to the 2000s.
  EXPECT_EQ(WindowYear(94), 1994);
  EXPECT_EQ(WindowYear(99), 1999);
  EXPECT_EQ(WindowYear(0), 2000);
  EXPECT_EQ(WindowYear(93), 2093);
}

struct DateCase {
  const char* name;
  std::string text;
  int dateFormat;
  std::optional<int> day;  // nullopt: refused
};

void PrintTo(const DateCase& c, std::ostream* os) { *os << c.name; }

class ReadReleaseDateTest : public ::testing::TestWithParam<DateCase> {};

// Both functions must agree on the same text and format: ReadReleaseDate parses it, and
// ReleaseDayNumber gives its day number or nullopt.
TEST_P(ReadReleaseDateTest, AcceptsRealDatesOfTheWindowOnly) {
  const DateCase& c = GetParam();
  const auto date = ReadReleaseDate(c.text, c.dateFormat);
  ASSERT_EQ(date.has_value(), c.day.has_value()) << c.text;
  EXPECT_EQ(ReleaseDayNumber(c.text, c.dateFormat), c.day) << c.text;
}

// The cases show a lenient parser: runs of separators are skipped, leading blanks and a plus sign
// are taken, each number ends at its first non-digit, and anything after the year is ignored. A
// four-digit or negative year, a day or month out of range, an overflowing day and the other
// order's separator are refused; format 7 reads month-first like 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadReleaseDateTest,
    ::testing::Values(
        DateCase{"LeapDay1996", "29.02.96", 0, 790}, DateCase{"LeapDay2000", "29.02.00", 0, 2251},
        DateCase{"NoLeapDay1995", "29.02.95", 0, std::nullopt}, DateCase{"NoLeapDay2093", "29.02.93", 0, std::nullopt},
        DateCase{"FourDigitYear", "01.01.1995", 0, std::nullopt}, DateCase{"FirstDay", "01.01.94", 0, 1},
        DateCase{"LastDayOfTheWindow", "31.12.93", 0, 36525},
        DateCase{"ThirtyFirstOfApril", "31.04.97", 0, std::nullopt}, DateCase{"WithoutLeadingZeros", "1.3.95", 0, 425},
        DateCase{"NewYear2000", "01.01.00", 0, 2192}, DateCase{"TwoParts", "01.95", 0, std::nullopt},
        DateCase{"Empty", "", 0, std::nullopt}, DateCase{"OnlySeparators", "...", 0, std::nullopt},
        DateCase{"RunsOfSeparators", "..1..3...95", 0, 425}, DateCase{"RestIgnored", "1.3.95.x", 0, 425},
        DateCase{"BlanksAndSigns", " 1. +3.95", 0, 425}, DateCase{"StopsAtNonDigit", "1x.3.95abc", 0, 425},
        DateCase{"DayZero", "0.3.95", 0, std::nullopt}, DateCase{"NoDigits", "a.3.95", 0, std::nullopt},
        DateCase{"MonthZero", "1.0.95", 0, std::nullopt}, DateCase{"MonthThirteen", "1.13.95", 0, std::nullopt},
        DateCase{"NegativeYear", "1.1.-1", 0, std::nullopt}, DateCase{"YearAbove99", "1.1.100", 0, std::nullopt},
        DateCase{"HugeDay", "99999999999999999999.1.95", 0, std::nullopt},
        DateCase{"SlashesWithDots", "01/03/95", 0, std::nullopt}, DateCase{"MonthFirst", "02/29/96", 1, 790},
        DateCase{"MonthFirstDotted", "29.02.96", 1, std::nullopt}, DateCase{"MonthFirstLastDay", "12/31/93", 1, 36525},
        DateCase{"MonthFirstDayFirst", "31/12/93", 1, std::nullopt}, DateCase{"AnyNonZeroFormat", "3/1/95", 7, 425}),
    test::ReadableCaseName());

// Record dates take no format argument: only the dotted day-first form is read, so a slashed date
// is refused, as is a date without a year.
TEST(RecordDayNumberTest, RecordDatesAreAlwaysDayMonthYearWithDots) {
  EXPECT_EQ(RecordDayNumber("15.06.96"), 897);
  EXPECT_EQ(RecordDayNumber("17.12.26"), 12039);
  EXPECT_EQ(RecordDayNumber("06/15/96"), std::nullopt);
  EXPECT_EQ(RecordDayNumber(""), std::nullopt);
  EXPECT_EQ(RecordDayNumber("15.06"), std::nullopt);
}

}  // namespace
}  // namespace vlx
