// Derived views of the clock that every backend shares.
#include "platform/clock.hpp"

#include "text/basic_text.hpp"

namespace loxe::platform {

double Clock::read_seconds_of_day() {
  const LocalTime t = now();
  return t.hour * 3600.0 + t.minute * 60.0 + t.second;
}

std::string Clock::date_text() {
  const LocalTime t = now();
  return text::two_digits(t.month) + "-" + text::two_digits(t.day) + "-" + std::to_string(t.year);
}

std::string Clock::time_text() {
  const LocalTime t = now();
  const int second = static_cast<int>(t.second);
  // Every packet heard asks for it: the fields of a clock always fit two digits.
  if (t.hour >= 0 && t.hour < 100 && t.minute >= 0 && t.minute < 100 && second >= 0 && second < 100) {
    const char text[8] = {static_cast<char>('0' + t.hour / 10),   static_cast<char>('0' + t.hour % 10), ':',
                          static_cast<char>('0' + t.minute / 10), static_cast<char>('0' + t.minute % 10), ':',
                          static_cast<char>('0' + second / 10),   static_cast<char>('0' + second % 10)};
    return std::string(text, sizeof text);
  }
  return text::two_digits(t.hour) + ":" + text::two_digits(t.minute) + ":" + text::two_digits(second);
}

}  // namespace loxe::platform
