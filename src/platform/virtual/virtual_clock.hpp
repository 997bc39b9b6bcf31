#pragma once
// A clock that starts at a given local date and time and moves only when the program waits, so tests
// and replays run at full speed and give the same result every time.

#include <cstdint>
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
};

class VirtualClock final : public Clock {
 public:
  explicit VirtualClock(const LocalTime& start, std::uint32_t seed = 1);
  LocalTime now() override;
  void set_time(const LocalTime& when) override;
  double random() override;
  void seed(std::uint32_t seed) override;
  double elapsed_seconds() override { return elapsed_; }

  void advance(double seconds);

 private:
  double epoch_seconds_;  // seconds since 2000-01-01 00:00 local
  double elapsed_ = 0;
  std::uint64_t random_state_ = 1;
};

// Days since 2000-01-01 for a civil date, and back (proleptic Gregorian calendar).
long days_from_civil(int year, int month, int day);
void civil_from_days(long days, int& year, int& month, int& day);

// idle(s) advances the clock by s, or only to the next moment at which a simulated device delivers.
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
