// The U-II weather-station record: wind, temperature and the rain counter, and the rain history
// that turns the counter into the rain of the last hour and of the last 24 hours.
#include "sensors/weather.hpp"

#include <cmath>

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
  const std::string_view c = text::mid_view(text, position, 1);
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

// Appends the last `width` digits of |value|, with leading zeros.
void append_digits(std::string& out, int value, int width) {
  unsigned magnitude = value < 0 ? 0U - static_cast<unsigned>(value) : static_cast<unsigned>(value);
  const std::size_t end = out.size() + static_cast<std::size_t>(width);
  out.resize(end, '0');
  for (std::size_t k = end; k > end - static_cast<std::size_t>(width) && magnitude > 0; --k) {
    out[k - 1] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  }
}

void append_rain(std::string& out, int counter, int resolution, RainHistory& rain, double seconds_of_day) {
  if (resolution == kNoRainGauge || resolution == kNoRainFields) return;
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
  out += "/R";
  append_digits(out, last_hour, 2);
  if (last_day != 0) {
    out += "/P";
    append_digits(out, last_day, 2);
  }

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
}

}  // namespace

std::string uii_decode(std::string_view text, int resolution, RainHistory& rain, double seconds_of_day) {
  // Positions count from the character before the record.
  const int direction = static_cast<int>(hex_digit(text, 3) * kDegreesPerStep);
  int speed = hex_number(text, 4, 2);
  if (text::mid_view(text, 2, 1) == "#") speed = static_cast<int>(speed / kKilometresPerMile);
  const int temperature = hex_number(text, 6, 2) - kTemperatureOffset;
  const int counter = hex_number(text, 12, 4);

  // "_DDD/SSS/TTTT" + rain + tag, built in one piece (at most 40 characters).
  constexpr std::string_view kTag = "/U-II(auto)        ";
  std::string out;
  out.reserve(40);
  out += '_';
  // A direction of 0 is written 360.
  append_digits(out, direction == 0 ? 360 : direction, 3);
  out += '/';
  append_digits(out, speed, 3);
  out += "/T";
  if (temperature < 0) {
    out += '-';
    append_digits(out, temperature, 2);
  } else {
    append_digits(out, temperature, 3);
  }
  append_rain(out, counter, resolution, rain, seconds_of_day);
  out += kTag;
  return out;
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
