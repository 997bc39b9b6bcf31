// The U-II weather-station record: wind, temperature and the rain counter, and the rain history
// that turns the counter into the rain of the last hour and of the last 24 hours.
#include "sensors/weather.hpp"

#include <cmath>
#include <cstdlib>

#include "console/screen.hpp"
#include "core/record_layout.hpp"
#include "core/station.hpp"
#include "sensors/sensor_port.hpp"
#include "sensors/weather_commands.hpp"
#include "text/basic_text.hpp"

namespace loxe::sensors {

namespace {

constexpr double kDegreesPerStep = 22.5;   // the direction is one hex digit of sixteenths
constexpr double kKilometresPerMile = 1.6;  // a "#" record counts its speed in km/h
constexpr int kTemperatureOffset = 56;
constexpr double kSecondsPerMinute = 60;
constexpr int kMinutesPerHour = 60;
constexpr int kHoursPerDay = 24;
constexpr int kMinutesPerSlot = 10;

// "0"-"9" and "A"-"F" are worth 0-15; every other character, and a missing one, is worth 0.
int hex_digit(std::string_view text, int position) {
  const std::string c = text::mid(text, position, 1);
  if (c.empty()) return 0;
  if (c[0] >= '0' && c[0] <= '9') return c[0] - '0';
  if (c[0] >= 'A' && c[0] <= 'F') return c[0] - 'A' + 10;
  return 0;
}

int hex_number(std::string_view text, int position, int digits) {
  int value = 0;
  for (int k = 0; k < digits; ++k) value = value * 16 + hex_digit(text, position + k);
  return value;
}

// The digits of |value| with leading zeros, the last `width` of them.
std::string digits(int value, int width) {
  return text::right(std::string(static_cast<std::size_t>(width), '0') + std::to_string(std::abs(value)), width);
}

std::string rain_text(int counter, int resolution, RainHistory& rain, double seconds_of_day) {
  if (resolution == kNoRainGauge || resolution == kNoRainFields) return "";
  // In tenths, whatever the gauge counts in.
  const int tenths = static_cast<int>(std::trunc(10.0 * counter / resolution));

  const double seconds = std::isfinite(seconds_of_day) && seconds_of_day > 0 ? seconds_of_day : 0;
  const int minutes_of_day = static_cast<int>(seconds / kSecondsPerMinute);
  const int slot = (minutes_of_day % kMinutesPerHour) / kMinutesPerSlot;
  const int hour = (minutes_of_day / kMinutesPerHour) % kHoursPerDay;

  if (!rain.initialised) {
    rain.ten_minute.fill(tenths);
    rain.hourly.fill(tenths);
    rain.current_slot = slot;
    rain.current_hour = hour;
    rain.initialised = true;
  }
  const int last_hour = tenths - rain.ten_minute[static_cast<std::size_t>(slot)];
  const int last_day = tenths - rain.hourly[static_cast<std::size_t>(hour)];
  std::string text = "/R" + digits(last_hour, 2);
  if (last_day != 0) text += "/P" + digits(last_day, 2);

  // The slot just left keeps the counter as it stood at its end, to be compared an hour (or a day)
  // later.
  if (slot != rain.current_slot) {
    rain.ten_minute[static_cast<std::size_t>(rain.current_slot)] = tenths;
    rain.current_slot = slot;
  }
  if (hour != rain.current_hour) {
    rain.hourly[static_cast<std::size_t>(rain.current_hour)] = tenths;
    rain.current_hour = hour;
  }
  return text;
}

}  // namespace

std::string uii_decode(std::string_view text, int resolution, RainHistory& rain, double seconds_of_day) {
  // Positions count from the character before the record.
  const int direction = static_cast<int>(hex_digit(text, 3) * kDegreesPerStep);
  int speed = hex_number(text, 4, 2);
  if (text::mid(text, 2, 1) == "#") speed = static_cast<int>(speed / kKilometresPerMile);
  const int temperature = hex_number(text, 6, 2) - kTemperatureOffset;
  const int counter = hex_number(text, 12, 4);

  std::string direction_text = digits(direction, 3);
  if (direction_text == "000") direction_text = "360";
  const std::string temperature_text = temperature < 0 ? "-" + digits(temperature, 2) : digits(temperature, 3);

  return "_" + direction_text + "/" + digits(speed, 3) + "/T" + temperature_text +
         rain_text(counter, resolution, rain, seconds_of_day) + "/U-II(auto)        ";
}

// Reads the weather station's lines while more than 19 characters wait, keeping the newest. A whole
// record (14 characters after the line feed) becomes the weather of the own record, stamped now
// unless grid squares are shown, and its line is shown; any other line is shown on row 1 as the
// station sent it, framed.
void wx_read_station(core::Station& station) {
  constexpr int kNoticeColumn = 17;
  constexpr int kLinesAbove = 19;
  // The record and the line feed of the line end before it.
  constexpr std::size_t kRecordLine = 15;
  console::print_at(station, 1, kNoticeColumn, "     Getting WX station data      ");
  std::string line;
  while (sensor_waiting(station) > kLinesAbove) {
    const std::optional<std::string> next = sensor_read_line(station);
    if (!next) break;
    line = *next;
  }
  if (line.size() == kRecordLine) {
    std::string& own = station.lists.p_list[0];
    const std::string weather = uii_decode(line, station.settings.rain_resolution, station.sensors.rain, station.now());
    own = text::fit(text::left(own, core::position_record::kSymbol.column - 1) + weather, core::position_record::kWidth);
    if (!station.ui.grid_square_mode) core::set_field(own, core::position_record::kTimeStamp, station.time.ddhhmm);
    wx_show_line(station, 0);
    return;
  }
  // The line feed of the line end before it is no part of what the station said.
  const auto shown = line.find_first_not_of('\n');
  if (shown == std::string::npos) return;
  console::print_at(station, 1, kNoticeColumn, text::left(line.substr(shown), platform::kTextColumns - kNoticeColumn + 1));
  frame_row_one(station, 132, 402, 13);
}

}  // namespace loxe::sensors
