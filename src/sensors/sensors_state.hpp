#pragma once
// The sensor subsystem's state: what the readers of the GPS, the weather station and the DF unit
// keep from one reading to the next.

#include <array>

namespace loxe::sensors {

// The counter values that turn the U-II rain counter into the rain of the last hour and day.
struct RainHistory {
  bool initialised = false;
  std::array<int, 6> ten_minute{};  // the counter at the end of each ten-minute slot of the hour
  int current_slot = 0;             // 0-5
  std::array<int, 24> hourly{};     // the counter at the end of each hour of the day
  int current_hour = 0;             // 0-23
};

struct SensorsState {
  RainHistory rain;  // the own weather station's rain gauge
};

}  // namespace loxe::sensors
