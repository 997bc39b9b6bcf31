// The clocks: the virtual clock's calendar across midnight, month and year ends, the derived date and
// time texts, set_time, and the seeded random numbers; the real clock's offset and generator.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "platform/fake/scripted_serial.hpp"
#include "platform/posix/real_clock.hpp"
#include "platform/virtual/virtual_clock.hpp"

namespace loxe {
namespace {

using platform::LocalTime;
using platform::VirtualClock;

struct CalendarCase {
  const char* what;
  LocalTime start;
  double advance_seconds;
  const char* date;  // mm-dd-yyyy
  const char* time;  // hh:mm:ss
  double seconds_of_day;
};

TEST(VirtualClock, CalendarRollsOverAndTextsArePadded) {
  const std::vector<CalendarCase> cases = {
      {"no advance, small fields padded", {2026, 3, 5, 7, 8, 9.75}, 0, "03-05-2026", "07:08:09", 25689.75},
      {"within the day", {2026, 12, 23, 10, 0, 0}, 90.25, "12-23-2026", "10:01:30", 36090.25},
      {"across midnight", {2026, 12, 23, 23, 59, 50}, 15, "12-24-2026", "00:00:05", 5},
      {"end of a 30-day month", {2026, 4, 30, 12, 0, 0}, 86400, "05-01-2026", "12:00:00", 43200},
      {"end of a 31-day month", {2026, 1, 31, 23, 59, 59}, 1, "02-01-2026", "00:00:00", 0},
      {"end of the year", {2026, 12, 31, 23, 59, 59.5}, 1, "01-01-2027", "00:00:00", 0.5},
      {"leap day", {2024, 2, 28, 23, 0, 0}, 3600, "02-29-2024", "00:00:00", 0},
      {"after a leap day", {2024, 2, 29, 23, 59, 0}, 60, "03-01-2024", "00:00:00", 0},
      {"no leap day in a common year", {2023, 2, 28, 23, 30, 0}, 1800, "03-01-2023", "00:00:00", 0},
      {"no leap day in 2100", {2100, 2, 28, 12, 0, 0}, 86400, "03-01-2100", "12:00:00", 43200},
      {"leap day in 2000", {2000, 2, 28, 12, 0, 0}, 86400, "02-29-2000", "12:00:00", 43200},
      {"a year of days", {2026, 1, 1, 0, 0, 0}, 365 * 86400.0, "01-01-2027", "00:00:00", 0},
  };
  for (const CalendarCase& c : cases) {
    SCOPED_TRACE(c.what);
    VirtualClock clock(c.start);
    clock.advance(c.advance_seconds);
    EXPECT_EQ(clock.date_text(), c.date);
    EXPECT_EQ(clock.time_text(), c.time);
    EXPECT_NEAR(clock.seconds_of_day(), c.seconds_of_day, 1e-6);
    EXPECT_NEAR(clock.elapsed_seconds(), c.advance_seconds, 1e-6);
  }
}

TEST(VirtualClock, DayNumbersRoundTrip) {
  EXPECT_EQ(platform::days_from_civil(2000, 1, 1), 0);
  EXPECT_EQ(platform::days_from_civil(1999, 12, 31), -1);
  EXPECT_EQ(platform::days_from_civil(2000, 3, 1), 60);
  long expected = platform::days_from_civil(1980, 1, 1);
  for (long days = expected; days < platform::days_from_civil(2101, 1, 1); ++days) {
    int year = 0, month = 0, day = 0;
    platform::civil_from_days(days, year, month, day);
    ASSERT_EQ(platform::days_from_civil(year, month, day), days) << year << "-" << month << "-" << day;
    ASSERT_TRUE(month >= 1 && month <= 12 && day >= 1 && day <= 31);
  }
}

TEST(VirtualClock, SetTimeMovesTheDateButNotTheElapsedTime) {
  VirtualClock clock({2026, 12, 23, 10, 0, 0});
  clock.advance(30);
  clock.set_time({2027, 1, 2, 3, 4, 5});
  EXPECT_EQ(clock.date_text(), "01-02-2027");
  EXPECT_EQ(clock.time_text(), "03:04:05");
  EXPECT_DOUBLE_EQ(clock.elapsed_seconds(), 30);
  clock.advance(-5);  // time never runs backwards
  clock.advance(60);
  EXPECT_EQ(clock.time_text(), "03:05:05");
  EXPECT_DOUBLE_EQ(clock.elapsed_seconds(), 90);
}

TEST(VirtualClock, ManySmallStepsAddUpToTheTimeOfDay) {
  // A replay moves the clock in steps of a character time or a millisecond, millions of them: the
  // time of day must stay with the elapsed time.
  VirtualClock clock({2026, 12, 23, 10, 0, 0});
  for (int i = 0; i < 2000000; ++i) clock.advance(10.0 / 9600);
  const double elapsed = 2000000 * (10.0 / 9600);
  EXPECT_NEAR(clock.elapsed_seconds(), elapsed, 1e-6);
  EXPECT_NEAR(clock.seconds_of_day(), 36000 + elapsed, 1e-6);
  EXPECT_EQ(clock.time_text(), "10:34:43");  // 2083.33 seconds on
  clock.set_time({2026, 12, 23, 23, 59, 59.5});
  for (int i = 0; i < 1000; ++i) clock.advance(0.001);
  EXPECT_EQ(clock.date_text(), "12-24-2026");
  EXPECT_NEAR(clock.seconds_of_day(), 0.5, 1e-6);
}

TEST(VirtualClock, SecondsOfDayAreTheSumOfTheTimeOfDay) {
  // The seconds of the day are worked out from the epoch alone; they must be exactly what the hours,
  // minutes and seconds of now() add up to, at awkward moments too (just before midnight, steps that
  // are no binary fraction, dates far from the start).
  for (const LocalTime start : {LocalTime{2026, 12, 23, 10, 0, 0}, LocalTime{2026, 12, 31, 23, 59, 59.999},
                                LocalTime{2099, 6, 30, 23, 59, 0}, LocalTime{2000, 1, 1, 0, 0, 0}}) {
    VirtualClock clock(start);
    LocalTime before = clock.now();
    for (int i = 0; i < 200000; ++i) {
      clock.advance(i % 7 == 0 ? 0.1 : 10.0 / 9600 * (i % 13));
      const LocalTime t = clock.now();
      ASSERT_EQ(clock.seconds_of_day(), t.hour * 3600.0 + t.minute * 60.0 + t.second) << i;
      // The date moves on by one day exactly when the time of day starts again.
      const bool new_day = t.hour * 3600.0 + t.minute * 60.0 + t.second < before.hour * 3600.0 + before.minute * 60.0 + before.second;
      ASSERT_EQ(platform::days_from_civil(t.year, t.month, t.day) - platform::days_from_civil(before.year, before.month, before.day),
                new_day ? 1 : 0)
          << i;
      before = t;
    }
    // Set to another day, the clock shows that day's date.
    clock.set_time({2031, 7, 4, 12, 0, 0});
    EXPECT_EQ(clock.date_text(), "07-04-2031");
  }
}

std::vector<double> draws(platform::Clock& clock, int count) {
  std::vector<double> values;
  for (int i = 0; i < count; ++i) values.push_back(clock.random());
  return values;
}

// Both generators: the same seed gives the same numbers, every number lies in [0, 1), and different
// seeds (small ones included) give different sequences.
template <class MakeClock>
void check_seeded_random(MakeClock make) {
  auto a = make(1);
  auto b = make(1);
  const auto first = draws(*a, 1000);
  EXPECT_EQ(first, draws(*b, 1000));
  for (double v : first) ASSERT_TRUE(v >= 0 && v < 1) << v;
  double sum = 0;
  for (double v : first) sum += v;
  EXPECT_NEAR(sum / 1000, 0.5, 0.05);  // spread over the interval, not stuck in one corner
  EXPECT_NE(draws(*make(2), 10), draws(*make(1), 10));
  // Re-seeding starts the sequence again.
  a->seed(1);
  EXPECT_EQ(draws(*a, 10), std::vector<double>(first.begin(), first.begin() + 10));
}

TEST(VirtualClock, RandomIsDeterminedBySeed) {
  check_seeded_random([](std::uint32_t seed) { return std::make_unique<VirtualClock>(LocalTime{}, seed); });
}

TEST(RealClock, RandomIsDeterminedBySeed) {
  check_seeded_random([](std::uint32_t seed) { return std::make_unique<platform::RealClock>(seed); });
  // Seed 0 takes its seed from the time, so two such clocks differ.
  platform::RealClock one(0);
  platform::RealClock two(0);
  EXPECT_NE(draws(one, 10), draws(two, 10));
}

TEST(RealClock, SetTimeKeepsAnOffsetAndElapsedTimeIgnoresIt) {
  platform::RealClock clock(1);
  const double before = clock.elapsed_seconds();
  clock.set_time({2031, 6, 15, 12, 0, 0});
  const LocalTime t = clock.now();
  EXPECT_EQ(clock.date_text(), "06-15-2031");
  EXPECT_EQ(t.hour, 12);
  EXPECT_EQ(t.minute, 0);
  EXPECT_LT(t.second, 30);  // the seconds since set_time, however slow the machine
  const double after = clock.elapsed_seconds();
  EXPECT_GE(after, before);
  EXPECT_LT(after - before, 30);  // not moved by the five-year jump
}

// The kept minute gives what a conversion of each moment would: second by second across the changes
// to and from summer time and across midnight, and after jumps either way. Seconds of the day, asked
// of a calendar of their own, follow the same minutes.
TEST(LocalCalendar, AgreesWithTheZoneRulesAtEveryMoment) {
  const char* old_zone = std::getenv("TZ");
  const std::string kept_zone = old_zone != nullptr ? old_zone : "";
  ::setenv("TZ", "EST5EDT,M3.2.0,M11.1.0", 1);
  ::tzset();
  const auto converted = [](double when) {
    const auto stamp = static_cast<time_t>(std::floor(when));
    tm parts{};
    ::localtime_r(&stamp, &parts);
    return std::vector<double>{double(parts.tm_year + 1900), double(parts.tm_mon + 1), double(parts.tm_mday),
                               double(parts.tm_hour), double(parts.tm_min), parts.tm_sec + (when - std::floor(when))};
  };
  const auto fields = [](const LocalTime& t) {
    return std::vector<double>{double(t.year), double(t.month), double(t.day), double(t.hour), double(t.minute), t.second};
  };
  const auto of_day = [](const std::vector<double>& f) { return f[3] * 3600.0 + f[4] * 60.0 + f[5]; };
  platform::LocalCalendar calendar;
  platform::LocalCalendar day_calendar;
  // 2026-03-08 07:00 UTC (02:00 EST becomes 03:00 EDT), 2026-11-01 06:00 UTC (02:00 EDT becomes
  // 01:00 EST), and 2026-12-24 05:00 UTC (midnight).
  for (const double change : {1772953200.0, 1793512800.0, 1798088400.0}) {
    for (double when = change - 150.25; when < change + 150; when += 0.5) {
      ASSERT_EQ(fields(calendar.at(when)), converted(when)) << std::fixed << when;
      ASSERT_EQ(day_calendar.seconds_of_day(when), of_day(converted(when))) << std::fixed << when;
    }
  }
  for (const double when : {1798088400.75, 1772953199.5, 1793512859.0, 1793512800.0, 86399.5, 0.0, 1798088399.0}) {
    EXPECT_EQ(fields(calendar.at(when)), converted(when)) << std::fixed << when;
    EXPECT_EQ(day_calendar.seconds_of_day(when), of_day(converted(when))) << std::fixed << when;
  }
  if (old_zone != nullptr) {
    ::setenv("TZ", kept_zone.c_str(), 1);
  } else {
    ::unsetenv("TZ");
  }
  ::tzset();
}

TEST(VirtualWaiter, IdleStopsEarlyForAScheduledDelivery) {
  VirtualClock clock({2026, 12, 23, 10, 0, 0});
  platform::ErrorChannel errors;
  platform::VirtualWaiter waiter(clock);
  platform::ScriptedSerialPorts ports(clock, errors, &waiter);
  ports.port("COM1:").deliver_at(2.5, "hello\r");

  waiter.idle(10);
  EXPECT_DOUBLE_EQ(clock.elapsed_seconds(), 2.5);
  EXPECT_EQ(ports.port("COM1:").read(100), "hello\r");
  waiter.idle(10);  // nothing else is due: the whole wait passes
  EXPECT_DOUBLE_EQ(clock.elapsed_seconds(), 12.5);
}

}  // namespace
}  // namespace loxe
