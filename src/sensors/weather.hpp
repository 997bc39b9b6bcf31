#pragma once
// Weather: the U-II weather-station record with its rain history.

#include <array>
#include <string>
#include <string_view>

#include "sensors/sensors_state.hpp"

namespace loxe::core {
struct Station;
}

namespace loxe::sensors {

// Rain-gauge resolutions: the gauge counts hundredths or tenths of an inch; no gauge fitted; and the
// resolution a received record is decoded with, which has no rain fields.
inline constexpr int kRainHundredths = 100;
inline constexpr int kRainTenths = 10;
inline constexpr int kNoRainGauge = 0;
inline constexpr int kNoRainFields = 99;


// Reads the own weather station's record into the own record.
void wx_read_station(core::Station& station);

// A U-II record (positions counted from the character before it) to weather text.
std::string uii_decode(std::string_view text, int resolution, RainHistory& rain, double seconds_of_day);

}  // namespace loxe::sensors
