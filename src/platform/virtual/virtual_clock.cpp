// The virtual clock and its wait.
#include "platform/virtual/virtual_clock.hpp"

#include <cmath>

namespace loxe::platform {

long days_from_civil(int year, int month, int day) {
  // Howard Hinnant's algorithm, shifted so that 2000-01-01 is day 0.
  year -= month <= 2 ? 1 : 0;
  const long era = (year >= 0 ? year : year - 399) / 400;
  const long yoe = year - era * 400;
  const long doy = (153L * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468 - 10957;
}

void civil_from_days(long days, int& year, int& month, int& day) {
  const long z = days + 10957 + 719468;
  const long era = (z >= 0 ? z : z - 146096) / 146097;
  const long doe = z - era * 146097;
  const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

namespace {
// A device whose next delivery is this close counts as due already.
constexpr double kDueSeconds = 1e-9;

double to_epoch(const LocalTime& t) {
  return static_cast<double>(days_from_civil(t.year, t.month, t.day)) * 86400.0 + t.hour * 3600.0 +
         t.minute * 60.0 + t.second;
}

// The hours, minutes and seconds of the time `rest` seconds after midnight.
LocalTime time_of_day(double rest) {
  LocalTime t;
  t.hour = static_cast<int>(rest / 3600.0);
  rest -= t.hour * 3600.0;
  t.minute = static_cast<int>(rest / 60.0);
  t.second = rest - t.minute * 60.0;
  if (t.hour > 23) t.hour = 23;
  if (t.minute > 59) t.minute = 59;
  return t;
}

}  // namespace

VirtualClock::VirtualClock(const LocalTime& start, std::uint32_t seed_value) : set_epoch_seconds_(to_epoch(start)) {
  keep_figures_in(&figures_);
  seed(seed_value);
  moved();
}

LocalTime VirtualClock::now() {
  LocalTime t = time_of_day(figures_.seconds_of_day);
  // The day's midnight is a whole number of days, so the division gives that number exactly; its
  // date is worked out once a day.
  const auto day = static_cast<long>(day_start_ / 86400.0);
  if (day != date_of_.day_number) {
    date_of_.day_number = day;
    civil_from_days(day, date_of_.year, date_of_.month, date_of_.day);
  }
  t.year = date_of_.year;
  t.month = date_of_.month;
  t.day = date_of_.day;
  return t;
}

void VirtualClock::moved() {
  // What now() would add up from its hours, minutes and seconds: each of those parts is taken off
  // the rest of the day exactly, so their sum is that rest again. The day's midnight is worked out
  // again only when the clock leaves the day, or nears its end, where the division could round up
  // to the next day.
  constexpr double kDaySeconds = 86400.0;
  constexpr double kNearTheEnd = 1e-3;
  const double epoch = epoch_seconds();
  if (!(epoch >= day_start_ && epoch < day_start_ + (kDaySeconds - kNearTheEnd))) {
    day_start_ = std::floor(epoch / kDaySeconds) * kDaySeconds;
  }
  figures_.seconds_of_day = epoch - day_start_;
}

void VirtualClock::set_time(const LocalTime& when) {
  set_epoch_seconds_ = to_epoch(when);
  elapsed_at_set_ = figures_.elapsed;
  moved();
}

void VirtualClock::seed(std::uint32_t seed_value) { random_state_ = seed_value * 2654435761ULL + 1; }

double VirtualClock::random() {
  // xorshift64*: deterministic for a seed, good enough for spreading transmissions.
  random_state_ ^= random_state_ >> 12;
  random_state_ ^= random_state_ << 25;
  random_state_ ^= random_state_ >> 27;
  const std::uint64_t out = random_state_ * 2685821657736338717ULL;
  return static_cast<double>(out >> 11) / 9007199254740992.0;
}

void VirtualClock::advance(double seconds) {
  if (!(seconds > 0)) return;
  figures_.elapsed += seconds;
  moved();
}

void VirtualWaiter::idle(double seconds) {
  double step = seconds;
  for (EventSource* source : sources_) {
    if (const double next = source->seconds_to_wake(); next < step) step = next;
  }
  // Always move a little, so a wait for a device that is already due cannot stall the clock; a
  // delivery still ahead, however near, is waited for exactly.
  if (step < kDueSeconds) step = 1e-3;
  clock_.advance(step);
}

}  // namespace loxe::platform
