// What a report run takes from outside the tree: today's date, from a clock. (The files it
// writes and reads back are its PageSink: FolderPages on disk, MemoryPages in memory.) The
// system clock is read in one place, SystemClock; a test or a reproducible build gives a run a
// FixedClock instead, and the run's living rule, its default "Omit Dates if born after" year
// and the modern pages' footer all take that date.
#pragma once

namespace kw::report {

// A day of the calendar: year, month 1 to 12, day 1 to 31.
struct Date {
  int Year = 1970;
  int Month = 1;
  int Day = 1;
};

class Clock {
 public:
  virtual ~Clock() = default;
  // Today, in local time.
  virtual Date Today() const = 0;
};

// The system's clock, in local time.
const Clock& SystemClock();

// A clock that always gives the same day.
class FixedClock final : public Clock {
 public:
  explicit FixedClock(Date today) : today_(today) {}
  Date Today() const override { return today_; }

 private:
  Date today_;
};

}  // namespace kw::report
