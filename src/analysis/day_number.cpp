/*
 * Reads two-digit-year date texts and turns dates into day numbers for the chart. DaysFromCivil
 * counts days from 1.1.1970, and DayNumber subtracts the count for 31.12.1993. ExamineDate splits
 * a text into three numbers, checks year, month and day in that order and keeps the parts it read
 * even when refusing; ReadDate and the record and release helpers are thin wrappers over it.
 */
#include "analysis/day_number.h"

#include <algorithm>
#include <array>

namespace vlx {
namespace {

// Days from 1.1.1970 of a date of the proleptic Gregorian calendar.
long DaysFromCivil(long year, int month, int day) {
  // Counts years from March, so February's leap day is the last day of its year. Example 1.1.1994:
  // the year becomes 1993 and dayOfYear is (153 * 10 + 2) / 5 + 0 = 306.
  year -= month <= 2 ? 1 : 0;
  // Floors the division for negative years so yearOfEra stays 0 to 399.
  const long era = (year >= 0 ? year : year - 399) / 400;
  const long yearOfEra = year - era * 400;
  const long dayOfYear = (153L * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  // 146097 is the number of days in 400 Gregorian years; subtracting 719468 makes 1.1.1970 day 0.
  return era * 146097 + dayOfEra - 719468;
}

// DayNumber subtracts this, so 31.12.1993 is 0 and 1.1.1994 is 1.
const long kDayZero = DaysFromCivil(1993, 12, 31);

// Broader than the blank check of the release-date command: every whitespace character atol skips.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// atol on a part: leading blanks, a sign, digits up to the first non-digit. Saturates far
// beyond any valid value, so a long run of digits cannot overflow.
long ToLong(std::string_view part) {
  std::size_t i = 0;
  while (i < part.size() && IsBlank(part[i])) ++i;
  bool negative = false;
  if (i < part.size() && (part[i] == '+' || part[i] == '-')) negative = part[i++] == '-';
  constexpr long kLimit = 1000000000L;
  long value = 0;
  for (; i < part.size() && part[i] >= '0' && part[i] <= '9'; ++i)
    if (value < kLimit) value = value * 10 + (part[i] - '0');
  // Examples: " -3" gives -3, "12x" gives 12, "" and "x" give 0.
  return negative ? -value : value;
}

}  // namespace

// 94 gives 1994, 99 gives 1999, 0 gives 2000, 93 gives 2093.
int WindowYear(int twoDigitYear) { return twoDigitYear >= 94 ? 1900 + twoDigitYear : 2000 + twoDigitYear; }

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int month, int year) {
  switch (month) {
    case 2:
      return IsLeapYear(year) ? 29 : 28;
    case 4:
    case 6:
    case 9:
    case 11:
      return 30;
    default:
      return 31;
  }
}

int DayNumber(const CalendarDate& date) {
  return static_cast<int>(DaysFromCivil(date.year, date.month, date.day) - kDayZero);
}

// Example: MonthMarkDay(1, 1995) is 366 - 1 = 365, the number of 31.12.1994.
int MonthMarkDay(int month, int year) { return DayNumber({1, month, year}) - 1; }

DateReading ExamineDate(std::string_view text, char separator, bool monthFirst) {
  DateReading reading;
  std::array<long, 3> parts{};
  std::size_t found = 0;
  std::size_t i = 0;
  while (found < parts.size()) {
    while (i < text.size() && text[i] == separator) ++i;
    if (i >= text.size()) break;
    // find gives npos when no separator follows; std::min turns that into the end of the text.
    const std::size_t end = std::min(text.find(separator, i), text.size());
    parts[found++] = ToLong(text.substr(i, end - i));
    i = end;
  }
  if (found < parts.size()) {
    reading.problem = DateReading::Form;
    return reading;
  }
  reading.day = monthFirst ? parts[1] : parts[0];
  reading.month = monthFirst ? parts[0] : parts[1];
  reading.year = parts[2];
  // The parts stay in reading even when refused, so messages can name them.
  if (reading.year < 0 || reading.year > 99) {
    reading.problem = DateReading::Year;
  } else if (reading.month < 1 || reading.month > 12) {
    reading.problem = DateReading::Month;
  } else {
    const int fullYear = WindowYear(static_cast<int>(reading.year));
    // Checked against the windowed year: "29.2.00" is valid because 2000 is a leap year, "29.2.94"
    // is not.
    if (reading.day < 1 || reading.day > DaysInMonth(static_cast<int>(reading.month), fullYear))
      reading.problem = DateReading::Day;
    else
      reading.date = CalendarDate{static_cast<int>(reading.day), static_cast<int>(reading.month), fullYear};
  }
  return reading;
}

std::optional<CalendarDate> ReadDate(std::string_view text, char separator, bool monthFirst) {
  return ExamineDate(text, separator, monthFirst).date;
}

std::optional<int> RecordDayNumber(std::string_view date) {
  // Records are always read day-first with dots, whatever the release-date format.
  const auto read = ReadDate(date, '.', false);
  if (!read) return std::nullopt;
  return DayNumber(*read);
}

std::optional<CalendarDate> ReadReleaseDate(std::string_view text, int dateFormat) {
  return dateFormat == 0 ? ReadDate(text, '.', false) : ReadDate(text, '/', true);
}

std::optional<int> ReleaseDayNumber(std::string_view text, int dateFormat) {
  const auto read = ReadReleaseDate(text, dateFormat);
  if (!read) return std::nullopt;
  return DayNumber(*read);
}

}  // namespace vlx
