// Derived views of the clock that every backend shares.
#include "platform/clock.hpp"

#include "text/basic_text.hpp"

namespace loxe::platform {

double Clock::seconds_of_day() {
  const LocalTime t = now();
  return t.hour * 3600.0 + t.minute * 60.0 + t.second;
}

std::string Clock::date_text() {
  const LocalTime t = now();
  return text::two_digits(t.month) + "-" + text::two_digits(t.day) + "-" + std::to_string(t.year);
}

std::string Clock::time_text() {
  const LocalTime t = now();
  return text::two_digits(t.hour) + ":" + text::two_digits(t.minute) + ":" +
         text::two_digits(static_cast<int>(t.second));
}

}  // namespace loxe::platform
