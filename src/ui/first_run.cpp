// First-run setup: a new station answers a short series of questions on the framed row 23 instead of
// reading a configuration file, and starts in set-position mode so that the operator places the own
// station on the map. The POSrate pair is also asked on its own from the SETUP menu.
#include "ui/first_run.hpp"

#include <cmath>
#include <string>
#include <string_view>

#include "text/basic_text.hpp"
#include "core/record_layout.hpp"
#include "core/station.hpp"
#include "map/grid_squares.hpp"
#include "tnc/periodic.hpp"
#include "console/prompts.hpp"
#include "console/screen.hpp"

namespace loxe::ui {

namespace {

// How much of each typed answer is taken: what the setting can hold.
constexpr int kCallsignLength = 9;
// A choice is compared whole ("wx" is no "W", "12" no "1"), so it is taken as typed, within the row.
constexpr int kChoiceLength = 20;
constexpr int kBaudLength = 6;
constexpr int kOffsetLength = 5;
constexpr int kRainLength = 3;
constexpr int kPeriodLength = 6;

constexpr int kMinimumCallsign = 3;
constexpr double kMaximumUtcOffset = 12;  // the offset must lie strictly between -12 and 12
constexpr double kDefaultUtcOffset = -5;
constexpr double kWeatherRefreshSeconds = 20;
constexpr double kDfRefreshSeconds = 10;
constexpr double kGpsTransmitSeconds = 300;
constexpr double kDfMinimumRefresh = 1;
constexpr double kSensorMinimumRefresh = 5;
constexpr double kMinimumTransmitSeconds = 10;
constexpr int kDopplerSystems = 99;
constexpr int kAltDf = -1;
constexpr int kSetupFrame = 14;

// Asks on the framed row 23 and reads the answer right after the question.
std::string question(core::Station& station, std::string_view text, int max_length) {
  console::prompt_row(station);
  return console::ask(station, text, max_length);
}

// Asks on the framed row 23 with the answer read at a fixed column of the row.
std::string question_at(core::Station& station, std::string_view text, int answer_column, int max_length) {
  console::prompt_row(station);
  station.display().print(text);
  station.display().locate(23, answer_column);
  return console::input_line(station, max_length);
}

std::string first_letter(const std::string& answer) { return text::to_upper(text::left(text::trim_left(answer), 1)); }

// A baud text from an answer: its whole number, or `fallback` when it holds none. Only digits reach
// the port options and the configuration file, whose items a stray comma would split.
std::string baud_text(const std::string& answer, const std::string& fallback) {
  const double value = std::floor(text::val(answer));
  return value >= 1 ? text::compact_number(value) : fallback;
}

void ask_tnc_details(core::Station& station) {
  core::Settings& s = station.settings;
  s.tnc_baud = baud_text(question(station, "TNC baud rate (9600)", kBaudLength), s.tnc_baud);

  s.hf = first_letter(question(station, "Band HF or VHF (VHF)", kChoiceLength)) == "H";
  if (s.hf) s.unproto_path = "NONE";

  const std::string kind = first_letter(question(station, "Type of TNC (AEA, KAM or TAPR)", kChoiceLength));
  s.aea = kind == "A";
  s.kam = kind == "K";
}

void ask_sensor_kind(core::Station& station) {
  core::Settings& s = station.settings;
  const std::string kind = text::to_upper(text::trim_right(question(
      station, "(W)eather station, (D)opplerDF or (G)PS/LORAN connected to " + s.sensor_port, kChoiceLength)));
  if (kind == "W") {
    s.weather = true;
    s.sensor_baud = "2400";
    s.sensor_refresh_seconds = kWeatherRefreshSeconds;
    const std::string rain = text::trim_right(
        text::trim_left(question(station, "RainGuage in 100ths, 10ths or none (100,10, or 0)", kRainLength)));
    s.rain_resolution = rain == "100" ? 100 : rain == "10" ? 10 : 0;
  } else if (kind == "D") {
    s.df = kAltDf;
    s.sensor_baud = "2400";
    s.sensor_refresh_seconds = kDfRefreshSeconds;
    const std::string design = text::to_upper(question(station, "(D)oppler Systems or ALTDF design", kChoiceLength));
    if (design == "D") {
      s.sensor_baud = "300";
      s.df = kDopplerSystems;
    }
  } else {
    s.gps = true;
    s.gps_transmit_seconds = kGpsTransmitSeconds;
    s.sensor_baud = baud_text(question(station, " NMEA-0183 baudrate (4800)", kBaudLength), "4800");
  }
  ask_posrate(station);
}

}  // namespace

void first_run_setup(core::Station& station) {
  core::Settings& s = station.settings;
  platform::Display& display = station.display();
  console::print_at(station, 1, 60, std::string(21, ' '));
  display.rectangle(0, 0, 638, static_cast<int>(std::lround(21 * 14 * station.run.vertical_scale)), kSetupFrame);

  // Blanks around a callsign are no part of it.
  std::string callsign =
      text::trim_right(text::trim_left(question(station, "Enter your  CALLSIGN or USERID ?  ", kCallsignLength)));
  if (static_cast<int>(callsign.size()) < kMinimumCallsign) callsign = "NOCALL";
  callsign = text::fit(text::to_upper(callsign), kCallsignLength);
  station.run.own_callsign = text::trim_right(callsign);

  s.tnc_baud = "9600";
  station.run.attachment_mode = "TNC";
  s.tnc_port = "COM1:";
  s.sensor_port = "COM2:";
  s.unproto_path = "RELAY";
  s.gps = false;
  s.weather = false;
  s.df = 0;

  const std::string tnc = text::to_upper(question(station, "COM(1), COM(2), or (N)one for TNC (1)", kChoiceLength));
  if (tnc == "N") {
    s.tnc_port_in_use = false;
    s.tnc_port = "NONE";
    s.transmit = false;
  } else {
    s.tnc_port_in_use = true;
    if (tnc == "2") s.tnc_port = "COM2:";
    ask_tnc_details(station);
  }

  s.utc_offset_hours = kDefaultUtcOffset;
  const double offset =
      text::val(question(station, "Enter UTC offset (0 if UTC, -5 if EST, -8 if PST etc)", kOffsetLength));
  if (offset > -kMaximumUtcOffset && offset < kMaximumUtcOffset) s.utc_offset_hours = offset;

  const std::string sensor = question(station, "COM(1), COM(2), or (N)one for GPS/LORAN/WX/DF (N)", kChoiceLength);
  if (sensor == "1") {
    s.sensor_port = "COM1:";
  } else if (sensor == "2") {
    s.sensor_port = "COM2:";
  } else {
    s.sensor_port = "NONE";
  }
  if (s.sensor_port != "NONE") {
    if (s.sensor_port == s.tnc_port) {
      display.print("*** COMM PORT CONFLICT.  GPS/LORAN/WX/DF IGNORED!");
    } else {
      ask_sensor_kind(station);
    }
  }

  station.ui.current_screen = "MAP";
  map::cursor_readout(station);

  // The clock fields again: the answers took time, and the time zone decides "@" or "z".
  tnc::update_time_fields(station);
  station.lists.p_list[0] = text::fit(callsign + " " + station.time.ddhhmm_blank + station.time.time_stamp +
                                          "/0000.00N/00000.00W/NewUser",
                                      core::position_record::kWidth);

  station.ui.set_position_mode = true;
  display.locate(25, 1);
}

void ask_posrate(core::Station& station) {
  core::Settings& s = station.settings;
  const bool spm = s.single_port && !s.hsp;
  if (!spm) {
    const std::string refresh = question_at(
        station,
        "Enter desired GPS/LORAN/WX/DF screen refresh period in secs (" + text::print_number(s.sensor_refresh_seconds) + ") ",
        68, kPeriodLength);
    if (!refresh.empty()) s.sensor_refresh_seconds = text::val(refresh);
  }
  if (s.df != 0 && s.sensor_refresh_seconds < kDfMinimumRefresh) s.sensor_refresh_seconds = kDfMinimumRefresh;
  if (s.weather && s.sensor_refresh_seconds < kSensorMinimumRefresh) s.sensor_refresh_seconds = kSensorMinimumRefresh;
  if (s.gps && s.sensor_refresh_seconds < kSensorMinimumRefresh) s.sensor_refresh_seconds = kSensorMinimumRefresh;

  const std::string transmit = question_at(
      station, "Enter transmit period for your GPS/WX/DF packet in secs (" + text::print_number(s.gps_transmit_seconds) + ") ",
      65, kPeriodLength);
  if (!transmit.empty()) {
    s.gps_transmit_seconds = text::val(transmit);
    // The next report goes out now, then at half the typed period (taken before the minimum below).
    station.run.position_due = station.now();
    station.run.position_interval = std::floor(s.gps_transmit_seconds / 2);
  }
  if (s.gps_transmit_seconds < kMinimumTransmitSeconds) s.gps_transmit_seconds = kMinimumTransmitSeconds;
  console::clear_prompt_row(station);
}

}  // namespace loxe::ui
