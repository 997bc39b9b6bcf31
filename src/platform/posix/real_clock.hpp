#pragma once
// The machine's local time. Setting the time keeps an offset inside the program; the system clock is
// never changed.

#include <cstdint>

#include "platform/clock.hpp"

namespace loxe::platform {

// The local calendar time of a moment (seconds since the epoch) by the system's zone rules. The
// conversion is costly and the station asks for the time many times a second, so the fields of the
// local minute converted last are kept: within that minute only the seconds move, as zone rules
// change the offset only at whole local minutes.
class LocalCalendar {
 public:
  LocalTime at(double when);
  // Seconds since local midnight at `when`: what at() gives as hour, minute and second, without
  // filling in the date.
  double seconds_of_day(double when);

 private:
  // The seconds of the local minute at `when`, its other fields left in kept_ (converted afresh
  // only when the moment leaves the kept minute).
  double second_of_minute(double when);

  std::int64_t from_ = 1, until_ = 0;  // the whole seconds the kept fields hold for (none yet)
  LocalTime kept_;                     // the fields at from_
  int kept_second_ = 0;
};

class RealClock final : public Clock {
 public:
  explicit RealClock(std::uint32_t seed = 0);  // 0: seed from the time
  LocalTime now() override;
  void set_time(const LocalTime& when) override;
  double random() override;
  void seed(std::uint32_t seed) override;

 private:
  double read_seconds_of_day() override;
  double read_elapsed_seconds() override;

  LocalCalendar calendar_;
  double offset_seconds_ = 0;
  double started_ = 0;  // monotonic seconds at construction
  std::uint64_t random_state_ = 1;
};

}  // namespace loxe::platform
