#pragma once
// Calendar days counted from 31.12.1993 (1.1.1994 is day 1) over the window of two-digit
// years: 94 to 99 are 1994 to 1999, 00 to 93 are 2000 to 2093. Date texts are CP1252.
#include <optional>
#include <string_view>

namespace vlx {

inline constexpr int kFirstWindowYear = 1994;
inline constexpr int kLastWindowYear = 2093;

struct CalendarDate {
  int day = 1;
  int month = 1;
  int year = kFirstWindowYear;  // full year
  friend bool operator==(const CalendarDate&, const CalendarDate&) = default;
};

// The full year of a two-digit year 0 to 99.
int WindowYear(int twoDigitYear);
bool IsLeapYear(int year);
// 28 to 31; 31 for a month outside 1 to 12.
int DaysInMonth(int month, int year);

// The day number of a date of the window.
int DayNumber(const CalendarDate& date);
// The day before the first of `month`: where the chart marks that month (the year for January).
int MonthMarkDay(int month, int year);

// Reads a date text: split at `separator` (a run of separators counts as one, separators
// at the start are skipped), the first three parts converted like atol (leading blanks and
// a sign allowed, conversion stops at the first non-digit), anything after them ignored.
// Day, month, year; month, day, year when `monthFirst`. nullopt unless the parts are a real
// calendar date with a year of 0 to 99.
std::optional<CalendarDate> ReadDate(std::string_view text, char separator, bool monthFirst);

// ReadDate with the reason a text is no date: fewer than three parts, a year outside 0 to
// 99, a month outside 1 to 12, a day the month does not have (checked in this order).
struct DateReading {
  enum Problem { None, Form, Year, Month, Day } problem = None;
  long day = 0, month = 0, year = 0;  // the parts as read (year as written)
  std::optional<CalendarDate> date;   // when problem is None
};
DateReading ExamineDate(std::string_view text, char separator, bool monthFirst);

// A record's date, always written "TT.MM.JJ"; nullopt when it cannot be read.
std::optional<int> RecordDayNumber(std::string_view date);
// A release date in the convention of `dateFormat`: 0 "TT.MM.JJ", otherwise "MM/TT/JJ".
std::optional<CalendarDate> ReadReleaseDate(std::string_view text, int dateFormat);
std::optional<int> ReleaseDayNumber(std::string_view text, int dateFormat);

}  // namespace vlx
