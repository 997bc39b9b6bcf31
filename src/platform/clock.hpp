#pragma once
// The station's only source of time: seconds since local midnight, the date and time texts, the time
// setting kept as an offset inside the program, and the random numbers of the transmit scheduler.

#include <cstdint>
#include <string>

namespace loxe::platform {

struct LocalTime {
  int year = 2000, month = 1, day = 1, hour = 0, minute = 0;
  double second = 0;  // fractional
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual LocalTime now() = 0;
  // Moves the station's idea of local time to `when` (the system clock is never touched).
  virtual void set_time(const LocalTime& when) = 0;
  // [0, 1)
  virtual double random() = 0;
  virtual void seed(std::uint32_t seed) = 0;
  // Seconds since the clock was made, unaffected by set_time.
  virtual double elapsed_seconds() = 0;

  // Seconds since local midnight; a backend that can tell them more cheaply than now() does so.
  virtual double seconds_of_day();
  std::string date_text();  // mm-dd-yyyy
  std::string time_text();  // hh:mm:ss
};

}  // namespace loxe::platform
