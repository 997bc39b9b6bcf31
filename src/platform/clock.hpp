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
  double elapsed_seconds() { return kept_ != nullptr ? kept_->elapsed : read_elapsed_seconds(); }
  // Seconds since local midnight.
  double seconds_of_day() { return kept_ != nullptr ? kept_->seconds_of_day : read_seconds_of_day(); }
  std::string date_text();  // mm-dd-yyyy
  std::string time_text();  // hh:mm:ss

 protected:
  Clock() = default;
  Clock(const Clock&) = delete;
  Clock& operator=(const Clock&) = delete;

  // A clock that moves only when it is told to keeps both figures up to date itself, and names
  // where: the station asks for them many times between two moves, and reads them there without a
  // call. A clock that runs by itself tells them when asked.
  struct Kept {
    double elapsed = 0;
    double seconds_of_day = 0;
  };
  void keep_figures_in(const Kept* kept) { kept_ = kept; }
  virtual double read_elapsed_seconds() = 0;
  // From now() unless the backend can tell them more cheaply.
  virtual double read_seconds_of_day();

 private:
  const Kept* kept_ = nullptr;
};

}  // namespace loxe::platform
