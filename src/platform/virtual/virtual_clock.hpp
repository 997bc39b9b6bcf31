#pragma once
// A clock that starts at a given local date and time and moves only when the program waits, so tests
// and replays run at full speed and give the same result every time.

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "platform/clock.hpp"
#include "platform/devices.hpp"

namespace loxe::platform {

// A simulated device that will have something to deliver at a known moment.
class EventSource {
 public:
  virtual ~EventSource() = default;
  // Seconds from now until the next delivery, if one is scheduled.
  virtual std::optional<double> next_event_in() = 0;
  // Seconds until the next delivery worth ending a wait for; a device that delivers a line a
  // character at a time may name only the moments its lines are complete.
  virtual std::optional<double> next_wake_in() { return next_event_in(); }
  // The same as a plain number, infinite when nothing is scheduled: the form the wait asks for,
  // which comes back in a register.
  virtual double seconds_to_wake() {
    const std::optional<double> next = next_wake_in();
    return next ? *next : std::numeric_limits<double>::infinity();
  }
};

class VirtualClock final : public Clock {
 public:
  explicit VirtualClock(const LocalTime& start, std::uint32_t seed = 1);
  LocalTime now() override;
  void set_time(const LocalTime& when) override;
  double random() override;
  void seed(std::uint32_t seed) override;

  void advance(double seconds);

 private:
  // Seconds since 2000-01-01 00:00 local. The moment last set, plus the elapsed time since then:
  // adding each of millions of small steps to a count of some 10^9 seconds would round them away.
  double epoch_seconds() const { return set_epoch_seconds_ + (figures_.elapsed - elapsed_at_set_); }
  // Never asked: the figures are kept.
  double read_elapsed_seconds() override { return figures_.elapsed; }
  double read_seconds_of_day() override { return figures_.seconds_of_day; }

  // The seconds of the day come from the epoch alone, without the calendar, worked out when the
  // clock moves.
  void moved();

  double set_epoch_seconds_;
  double elapsed_at_set_ = 0;
  Kept figures_;
  double day_start_ = std::numeric_limits<double>::quiet_NaN();  // the epoch count of the day's midnight
  // The date of a day number, as last worked out.
  struct Date {
    long day_number = std::numeric_limits<long>::min();
    int year = 2000, month = 1, day = 1;
  } date_of_;
  std::uint64_t random_state_ = 1;
};

// Days since 2000-01-01 for a civil date, and back (proleptic Gregorian calendar).
long days_from_civil(int year, int month, int day);
void civil_from_days(long days, int& year, int& month, int& day);

// idle(s) advances the clock by s, or only to the next moment a simulated device wakes the wait for.
class VirtualWaiter final : public Waiter {
 public:
  explicit VirtualWaiter(VirtualClock& clock) : clock_(clock) {}
  void add_source(EventSource* source) { sources_.push_back(source); }
  void remove_source(EventSource* source) { std::erase(sources_, source); }
  void idle(double seconds) override;

 private:
  VirtualClock& clock_;
  std::vector<EventSource*> sources_;
};

}  // namespace loxe::platform
