// Direction finding: the operator's beam heading (absolute or relative to the course, with its
// quality, permanent or cancelled after three hours), and the two DF units' bearings averaged over
// one read into the DF fields of the own record.
#include "sensors/direction_finding.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "text/basic_text.hpp"
#include "core/record_layout.hpp"
#include "core/station.hpp"
#include "reception/position_store.hpp"
#include "sensors/sensor_port.hpp"
#include "tnc/serial_link.hpp"
#include "console/prompts.hpp"
#include "console/screen.hpp"

namespace loxe::sensors {

namespace {

namespace pos = core::position_record;

constexpr int kDfFieldsColumn = 52;
constexpr core::Column kCourse{45, 3};  // the course of course/speed
constexpr int kFullCircle = 360;
constexpr double kBeamReportIntervalSeconds = 5;
// Degrees and the angle the bearings are averaged in: mathematical radians from east, counter-
// clockwise, as the units' own manuals reckon them.
constexpr double kQuarterTurn = 1.57068;
constexpr double kDegreesPerRadian = 57.3;
constexpr double kAltdfStep = 0.39267;  // 22.5 degrees
constexpr int kAltdfLow = 64;            // "@".."O": 0, 22.5, ... 337.5 degrees
constexpr int kAltdfHigh = 96;           // "`".."o": 360, 337.5, ... 22.5 degrees
constexpr int kAltdfCodes = 16;
constexpr int kMaximumHits = 8;
constexpr int kMaximumQuality = 8;
constexpr int kThinAbove = 253;
constexpr int kThinCount = 80;
constexpr int kFewWaiting = 8;
constexpr int kDopplerItemWaiting = 6;
constexpr double kBearingLimit = 361;
constexpr int kNoticeColumn = 17;
constexpr int kNoticeWidth = 34;

std::string three_digits(int value) { return text::right("000" + std::to_string(std::abs(value)), 3); }

void accumulate(BearingSums& sums, double angle) {
  sums.sines += std::sin(angle);
  sums.cosines += std::cos(angle);
  ++sums.count;
}

// The next comma-separated item waiting on the sensor port (line ends also end an item).
std::string read_item(core::Station& station) {
  platform::SerialPort& port = *station.link.sensor;
  std::string item;
  while (port.waiting() > 0) {
    const std::string c = port.read(1);
    if (c.empty()) break;
    if (c[0] == ',' || c[0] == '\r' || c[0] == '\n') {
      if (text::trim_left(item).empty()) continue;
      break;
    }
    item += c;
  }
  return item;
}

bool has_digit(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

double refresh_seconds(const core::Station& station) { return std::max(station.settings.sensor_refresh_seconds, 1.0); }

int doppler_read(core::Station& station, BearingSums& sums) {
  while (sensor_waiting(station) >= kDopplerItemWaiting) {
    const std::string item = read_item(station);
    // A unit that sends something other than a number adds no bearing.
    if (!has_digit(item)) continue;
    const double value = text::val(item);
    if (value >= kBearingLimit) continue;
    accumulate(sums, kQuarterTurn - value / kDegreesPerRadian);
  }
  return static_cast<int>(std::min<double>(kMaximumHits, std::trunc(sums.count * 4 / refresh_seconds(station))));
}

int altdf_read(core::Station& station, BearingSums& sums) {
  const std::string text = station.link.sensor->read(sensor_waiting(station));
  for (const char ch : text) {
    const int code = static_cast<unsigned char>(ch);
    if (code >= kAltdfLow && code < kAltdfLow + kAltdfCodes) {
      accumulate(sums, kQuarterTurn - (code - kAltdfLow) * kAltdfStep);
    } else if (code >= kAltdfHigh && code < kAltdfHigh + kAltdfCodes) {
      accumulate(sums, kQuarterTurn - (kAltdfHigh + kAltdfCodes - code) * kAltdfStep);
    }
  }
  return static_cast<int>(std::min<double>(kMaximumHits, std::trunc(sums.count / refresh_seconds(station))));
}

}  // namespace

void beam_heading_record(core::Station& station, std::string& record) {
  console::prompt_row(station);
  std::string answer = console::ask(station, "Beam Heading (end with R if Relative)");
  double heading = 0;
  if (text::to_upper(text::right(answer, 1)) != "R") {
    heading = text::val(answer);
  } else {
    answer.pop_back();
    heading = text::val(core::field(record, kCourse)) + text::val(answer);
    if (heading > kFullCircle) heading -= kFullCircle;
  }
  const double whole = std::isfinite(heading) ? std::trunc(std::fmod(heading, 1000)) : 0;
  const std::string heading_text = three_digits(static_cast<int>(whole));

  if (heading_text != "000") {
    console::prompt_row(station);
    station.display().print("Enter 1 to 8 Quality (8)? _");
    std::string quality = console::wait_key(station);
    if (quality.empty()) quality = "8";
    const std::string nrq = quality.size() == 1 && quality[0] >= '1' && quality[0] <= '8' ? "90" + quality : "000";
    core::set_field(record, pos::kSymbol, "\\");
    record = text::fit(text::left(text::fit(record, kDfFieldsColumn - 1), kDfFieldsColumn - 1) + "/" + heading_text +
                           "/" + nrq + "/DF Bearing & Quality",
                       pos::kWidth);
    console::prompt_row(station);
    station.display().print("(P)ermanent  or  (T)emporary (canceled after 3 hrs)(T)? _");
    if (console::wait_key(station) != "P") station.sensors.beam_heading_time = station.now();
    station.run.position_due = station.now();
    station.run.position_interval = kBeamReportIntervalSeconds;
    console::clear_prompt_row(station);
  }

  if (station.settings.weather) {
    // The own report now carries the bearing; the weather station would overwrite it.
    station.settings.weather = false;
    station.platform.speaker->bell();
    console::prompt_row(station);
    station.display().print("Your WX reporting is NOW OFF.  You must ReSTART LOXE to resume WX reporting...");
    station.platform.speaker->bell();
  }
}

void beam_heading_own(core::Station& station) {
  station.ui.current_station = 0;
  station.lists.p_index = 0;
  std::string& pending = station.reception.pending_position_record;
  pending = text::fit(station.lists.p_list[0], pos::kWidth);
  text::set_field(pending, pos::kReceiveTime.column, 7, station.time.ddhhmm_blank);
  core::set_field(pending, pos::kReportKind, "+");
  core::set_field(pending, pos::kTimeStamp, station.time.ddhhmm);
  beam_heading_record(station, pending);
  reception::immediate_position_store(station);
}

std::string df_average(core::Station& station, const BearingSums& sums, int hits) {
  if (sums.count == 0) return "none";
  const double s = sums.sines;
  const double c = sums.cosines;
  double bearing = 0;
  if (c == 0) {
    // Straight north or south: the quotient has no value, the direction is plain.
    bearing = s < 0 ? 180 : 0;
  } else {
    bearing = std::trunc((c > 0 ? 90 : 270) - std::atan(s / c) * kDegreesPerRadian);
  }
  if (station.settings.gps) {
    // A unit in a vehicle measures from its heading.
    bearing += text::val(core::field(station.lists.p_list[0], kCourse));
    if (bearing > kFullCircle) bearing -= kFullCircle;
  }
  const double n = sums.count;
  // Bearings that all agree make the sum of squares n squared; rounding must not take the 8 away.
  constexpr double kRoundingSlack = 1e-9;
  const int quality = static_cast<int>(
      std::min<double>(kMaximumQuality, std::trunc((s * s + c * c) / (n * n) * kMaximumQuality + kRoundingSlack)));
  const int h = std::clamp(hits, 0, 9);
  return three_digits(static_cast<int>(bearing)) + "/" + std::to_string(h) + "0" + std::to_string(std::max(quality, 0));
}

void df_read_unit(core::Station& station) {
  if (station.link.sensor == nullptr) return;
  thin_sensor_backlog(station, kThinAbove, kThinCount);
  if (sensor_waiting(station) < kFewWaiting) tnc::pause_seconds(station, 1);
  BearingSums sums;
  int hits = 0;
  std::string tag;
  if (station.settings.df == kDopplerUnit) {
    hits = doppler_read(station, sums);
    tag = "/DSI";
  } else {
    hits = altdf_read(station, sums);
    tag = "/ALTDF";
  }
  const std::string result = df_average(station, sums, hits);
  if (result == "none") return;
  std::string& own = station.lists.p_list[0];
  core::set_field(own, pos::kSymbol, "\\");
  own = text::fit(text::left(text::fit(own, kDfFieldsColumn - 1), kDfFieldsColumn - 1) + "/" + result + tag +
                      " DF Brg/Qual",
                  pos::kWidth);
  console::print_at(station, 1, kNoticeColumn, std::string(kNoticeWidth, ' '));
  console::print_at(station, 1, kNoticeColumn, " DF Bearing/Hits-Quality = " + result);
  frame_row_one(station, 132, 402, 13);
}

}  // namespace loxe::sensors
