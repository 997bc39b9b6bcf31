#pragma once
// Weather: the U-II weather-station record with its rain history.

#include <array>
#include <string>
#include <string_view>

namespace loxe::sensors {

// Rain-gauge resolutions: the gauge counts hundredths or tenths of an inch; no gauge fitted; and the
// resolution a received record is decoded with, which has no rain fields.
inline constexpr int kRainHundredths = 100;
inline constexpr int kRainTenths = 10;
inline constexpr int kNoRainGauge = 0;
inline constexpr int kNoRainFields = 99;

// The counter values that turn the U-II rain counter into the rain of the last hour and day.
struct RainHistory {
  bool initialised = false;
  std::array<int, 6> ten_minute{};  // the counter at the end of each ten-minute slot of the hour
  int current_slot = 0;             // 0-5
  std::array<int, 24> hourly{};     // the counter at the end of each hour of the day
  int current_hour = 0;             // 0-23
};

// A U-II record (positions counted from the character before it) to weather text.
std::string uii_decode(std::string_view text, int resolution, RainHistory& rain, double seconds_of_day);

}  // namespace loxe::sensors
