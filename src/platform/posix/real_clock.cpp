// The machine's clock, with the program's own offset for "setting the time".
#include "platform/posix/real_clock.hpp"

#include <time.h>
#include <unistd.h>

#include <cmath>

namespace loxe::platform {

namespace {

double seconds_of(clockid_t which) {
  timespec now{};
  ::clock_gettime(which, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// A seed that differs from run to run, for a clock asked to seed itself.
std::uint32_t seed_from_time() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  const auto mixed = static_cast<std::uint64_t>(now.tv_sec) * 1000003ULL ^ static_cast<std::uint64_t>(now.tv_nsec) ^
                     (static_cast<std::uint64_t>(::getpid()) << 20);
  const auto seed = static_cast<std::uint32_t>(mixed ^ (mixed >> 32));
  return seed != 0 ? seed : 1;
}

}  // namespace

RealClock::RealClock(std::uint32_t seed_value) : started_(seconds_of(CLOCK_MONOTONIC)) { seed(seed_value); }

double LocalCalendar::second_of_minute(double when) {
  const double whole = std::floor(when);
  const auto stamp = static_cast<std::int64_t>(whole);
  if (stamp < from_ || stamp > until_) {
    const auto moment = static_cast<time_t>(stamp);
    tm parts{};
    ::localtime_r(&moment, &parts);
    kept_.year = parts.tm_year + 1900;
    kept_.month = parts.tm_mon + 1;
    kept_.day = parts.tm_mday;
    kept_.hour = parts.tm_hour;
    kept_.minute = parts.tm_min;
    kept_second_ = parts.tm_sec;
    if (parts.tm_sec >= 60) {
      // A leap second reads as the end of its minute, so seconds of the day never reach the next
      // minute; it is not kept.
      from_ = 1;
      until_ = 0;
      return 59.999;
    }
    from_ = stamp;
    until_ = stamp + (59 - parts.tm_sec);
  }
  return static_cast<int>(kept_second_ + (stamp - from_)) + (when - whole);
}

LocalTime LocalCalendar::at(double when) {
  const double second = second_of_minute(when);
  LocalTime t = kept_;
  t.second = second;
  return t;
}

double LocalCalendar::seconds_of_day(double when) {
  const double second = second_of_minute(when);
  return kept_.hour * 3600.0 + kept_.minute * 60.0 + second;
}

LocalTime RealClock::now() { return calendar_.at(seconds_of(CLOCK_REALTIME) + offset_seconds_); }

double RealClock::read_seconds_of_day() { return calendar_.seconds_of_day(seconds_of(CLOCK_REALTIME) + offset_seconds_); }

void RealClock::set_time(const LocalTime& when) {
  tm parts{};
  parts.tm_year = when.year - 1900;
  parts.tm_mon = when.month - 1;
  parts.tm_mday = when.day;
  parts.tm_hour = when.hour;
  parts.tm_min = when.minute;
  parts.tm_sec = 0;
  parts.tm_isdst = -1;  // let the zone rules decide whether summer time applies
  const time_t wanted = ::mktime(&parts);
  if (wanted == static_cast<time_t>(-1)) return;
  offset_seconds_ = static_cast<double>(wanted) + when.second - seconds_of(CLOCK_REALTIME);
}

void RealClock::seed(std::uint32_t seed_value) {
  const std::uint32_t s = seed_value != 0 ? seed_value : seed_from_time();
  // splitmix64 of the seed: any seed, small ones included, gives a well-mixed, non-zero state.
  std::uint64_t z = s + 0x9E3779B97F4A7C15ULL;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  z ^= z >> 31;
  random_state_ = z != 0 ? z : 1;
}

double RealClock::random() {
  // xorshift64*: the upper 53 bits give a double in [0, 1).
  random_state_ ^= random_state_ >> 12;
  random_state_ ^= random_state_ << 25;
  random_state_ ^= random_state_ >> 27;
  const std::uint64_t out = random_state_ * 2685821657736338717ULL;
  return static_cast<double>(out >> 11) / 9007199254740992.0;
}

double RealClock::read_elapsed_seconds() { return seconds_of(CLOCK_MONOTONIC) - started_; }

}  // namespace loxe::platform
