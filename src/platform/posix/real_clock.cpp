// The machine's clock, with the program's own offset for "setting the time".
#include "platform/posix/real_clock.hpp"

#include <chrono>
#include <cmath>
#include <ctime>

namespace loxe::platform {

namespace {

double wall_seconds() {
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}

double monotonic_seconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

RealClock::RealClock(std::uint32_t seed_value) : started_(monotonic_seconds()) {
  seed(seed_value != 0 ? seed_value : static_cast<std::uint32_t>(wall_seconds() * 1000));
}

LocalTime RealClock::now() {
  const double when = wall_seconds() + offset_seconds_;
  const auto whole = static_cast<std::time_t>(std::floor(when));
  std::tm parts{};
  localtime_r(&whole, &parts);
  LocalTime t;
  t.year = parts.tm_year + 1900;
  t.month = parts.tm_mon + 1;
  t.day = parts.tm_mday;
  t.hour = parts.tm_hour;
  t.minute = parts.tm_min;
  t.second = parts.tm_sec + (when - std::floor(when));
  if (t.second >= 60) t.second = 59.999;  // a leap second reads as the end of the minute
  return t;
}

void RealClock::set_time(const LocalTime& when) {
  std::tm parts{};
  parts.tm_year = when.year - 1900;
  parts.tm_mon = when.month - 1;
  parts.tm_mday = when.day;
  parts.tm_hour = when.hour;
  parts.tm_min = when.minute;
  parts.tm_sec = 0;
  parts.tm_isdst = -1;
  const std::time_t wanted = std::mktime(&parts);
  if (wanted == static_cast<std::time_t>(-1)) return;
  offset_seconds_ = static_cast<double>(wanted) + when.second - wall_seconds();
}

void RealClock::seed(std::uint32_t seed_value) { random_state_ = seed_value * 2654435761ULL + 1; }

double RealClock::random() {
  random_state_ ^= random_state_ >> 12;
  random_state_ ^= random_state_ << 25;
  random_state_ ^= random_state_ >> 27;
  const std::uint64_t out = random_state_ * 2685821657736338717ULL;
  return static_cast<double>(out >> 11) / 9007199254740992.0;
}

double RealClock::elapsed_seconds() { return monotonic_seconds() - started_; }

}  // namespace loxe::platform
