/*
 * Supplies the current local time through a process-wide clock pointer that ScopedClock sets and
 * later restores, falling back to a static LocalClock while none is set, and formats DateTime
 * values as short date and time texts.
 */
#include "platform/clock.h"

#include <ctime>

#include "platform/ansi_text.h"

namespace vlx {

namespace {

class LocalClock : public Clock {
 public:
  DateTime Now() const override {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return DateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
  }
};

const Clock* g_current = nullptr;

}  // namespace

const Clock& SystemClock() {
  static const LocalClock clock;
  return clock;
}

const Clock& CurrentClock() { return g_current ? *g_current : SystemClock(); }

ScopedClock::ScopedClock(const Clock& clock) : previous_(g_current) { g_current = &clock; }
ScopedClock::~ScopedClock() { g_current = previous_; }

std::string FormatDate(const DateTime& when) {
  // Works for negative years too: 2026 gives 26, and -1 gives ((-1 % 100) + 100) % 100 = 99.
  const int year = ((when.year % 100) + 100) % 100;
  return Format("%02d.%02d.%02d", when.day, when.month, year);
}

std::string FormatTime(const DateTime& when) { return Format("%02d:%02d", when.hour, when.minute); }

}  // namespace vlx
