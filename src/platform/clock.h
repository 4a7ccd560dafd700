#pragma once
// The current local date and time, behind a replaceable clock so that defaults and
// record times can be tested. Single-threaded, like the program.
#include <string>

namespace vlx {

struct DateTime {
  int year = 2000;  // full year, e.g. 2026
  int month = 1;    // 1-12
  int day = 1;      // 1-31
  int hour = 0;
  int minute = 0;
  int second = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual DateTime Now() const = 0;
};

// The system's local time.
const Clock& SystemClock();

// The clock everything reads the current date and time from (the system clock
// unless a ScopedClock is active).
const Clock& CurrentClock();

// Always answers the same moment.
class FixedClock : public Clock {
 public:
  explicit FixedClock(const DateTime& now) : now_(now) {}
  DateTime Now() const override { return now_; }
  void Set(const DateTime& now) { now_ = now; }

 private:
  DateTime now_;
};

// Makes `clock` the current clock for one scope.
class ScopedClock {
 public:
  explicit ScopedClock(const Clock& clock);
  ~ScopedClock();
  ScopedClock(const ScopedClock&) = delete;
  ScopedClock& operator=(const ScopedClock&) = delete;

 private:
  const Clock* previous_;
};

// "%02d.%02d.%02d" of day, month and the year's last two digits ("17.12.26").
std::string FormatDate(const DateTime& when);
// "%02d:%02d" of hour and minute.
std::string FormatTime(const DateTime& when);

}  // namespace vlx
