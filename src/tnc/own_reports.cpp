// The own position, beacon and object texts as they are kept ready in the station lists and cut from
// them for sending, the TNC beacon command that follows the position, and key "B".
#include "tnc/own_reports.hpp"

#include "console/prompts.hpp"
#include "console/screen.hpp"
#include "core/record_layout.hpp"
#include "core/station.hpp"
#include "core/station_lists.hpp"
#include "text/basic_text.hpp"
#include "tnc/scheduler.hpp"
#include "tnc/serial_link.hpp"

namespace loxe::tnc {

namespace pos = core::position_record;
namespace bcn = core::beacon_record;

namespace {

// The first seven characters of a position text are its time stamp: a new time alone is no change.
constexpr int kChangeTestFrom = 8;
// What the TNC beacon command keeps of the text in the old form: stamp, latitude, table, longitude.
constexpr int kBeaconCommandKeep = 26;
constexpr int kGridFieldWidth = 8;
constexpr const char* kNeverSetLatitude = "0000.00";
constexpr double kChangedPositionIntervalSeconds = 8;
constexpr double kNewBeaconIntervalSeconds = 8;
// The report kind and time stamp of the own position record.
constexpr core::Column kStampField{18, 7};
// The own beacon record: callsign, blank, DDHHMM and blank; the time stamp field and "/" (or a grid
// field and "]"); the beacon text, which fills the record from column 26, so at most 95 characters.
constexpr core::Column kBeaconHead{1, 17};
constexpr core::Column kBeaconStamp{18, 8};
constexpr core::Column kBeaconSlash{25, 1};
constexpr core::Column kBeaconText{26, bcn::kWidth - 25};
constexpr int kBeaconTextWidth = kBeaconText.width;
constexpr int kGreen = 10;
constexpr int kRowHeight350 = 14;

bool ends_with(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// A GPS on the sensor port or sharing the TNC port stamps the own position itself.
bool gps_in_use(const core::Settings& s) { return s.gps || s.single_port; }

void choose_position_interval(core::Station& station) {
  const core::Settings& s = station.settings;
  core::Runtime& run = station.run;
  const Schedule& schedule = station.schedule;
  if (schedule.position_changed) {
    run.position_interval = gps_in_use(s) || s.satnav ? s.gps_transmit_seconds : kChangedPositionIntervalSeconds;
  } else if (!schedule.forced) {
    run.position_interval = grown_interval(run.position_interval, 2, s.max_object_interval);
  }
  // A weather station or DF unit reports at its fixed rate.
  if (s.weather || s.df != 0) run.position_interval = s.gps_transmit_seconds;
  run.position_due = station.now() + run.position_interval;
}

// The own LATEST entry again after a new text: on its line of the LATEST screen, else on row 24.
void show_own_latest_entry(core::Station& station) {
  core::StationLists& lists = station.lists;
  if (station.ui.current_screen == "LSL") {
    const int row = 6 - station.ui.first_shown_index;
    if (row >= 1 && row <= 23) {
      console::print_at(station, row, 1, text::left(lists.latest[0], 80));
      return;
    }
  }
  if (lists.duplicate_beacon) return;
  console::print_at(station, 24, 1, "Bcn:" + text::left(lists.latest[0], 75));
  console::frame_pixel_rows(station, 23 * kRowHeight350, 24 * kRowHeight350 - 1, kGreen);
}

}  // namespace

void stamp_own_position(core::Station& station) {
  std::string& own = station.lists.p_list[0];
  own = text::fit(own, pos::kWidth);
  core::set_field(own, pos::kReceiveTime, station.time.ddhhmm);
  core::set_field(own, kStampField, station.time.time_stamp);
}

void send_own_position(core::Station& station, double own_speed) {
  std::string& own = station.lists.p_list[0];
  own = text::fit(own, pos::kWidth);
  Schedule& schedule = station.schedule;
  schedule.own_redraw = false;

  if (!gps_in_use(station.settings) && !station.ui.grid_square_mode) {
    if (ends_with(text::trim_right(own), "(auto)")) {
      stamp_own_position(station);
    } else if (core::field(own, pos::kSymbol) != "_" && own_speed == 0) {
      stamp_own_position(station);
    } else if (station.ui.current_screen == "MAP") {
      schedule.own_redraw = true;
    }
  }

  std::string text = text::trim_right(text::mid(own, pos::kReportKind.column));
  show_sending(station);
  if (station.ui.grid_square_mode) {
    // The grid field stands for the position; the comment carries the beacon text.
    text = text::mid(own, pos::kReportKind.column, kGridFieldWidth) +
           text::trim_right(text::mid(own, pos::kWholeComment.column));
  }
  if (core::field(own, pos::kLatitudeNumber) != kNeverSetLatitude) tnc_send_line(station, text);

  schedule.position_changed =
      text::mid(text, kChangeTestFrom) != text::mid(schedule.last_position_text, kChangeTestFrom);
  if (schedule.position_changed) {
    station.link.pending_tnc_command =
        station.link.new_format ? "BT /" + text::trim_right(text::mid(text, 2))
                                : "BT " + text::left(text, kBeaconCommandKeep) + "/LOXE off. TNC only";
  }
  schedule.last_position_text = text;
  choose_position_interval(station);
}

void show_beacon_text(core::Station& station) {
  const std::string record = text::fit(station.lists.latest[0], bcn::kWidth);
  console::print_at(station, 24, 1, " Beacon Text is: " + text::mid(record, bcn::kText.column, 63));
  console::print_at(station, 25, 1, text::mid(record, 81, 40) + std::string(26, ' '));
  console::frame_pixel_rows(station, 23 * kRowHeight350, 25 * kRowHeight350 - 1, kGreen);
}

std::string enter_beacon_text(core::Station& station) {
  show_beacon_text(station);
  console::prompt_row(station);
  const std::string answer = console::ask(station, "Enter new Beacon Text... ", kBeaconTextWidth);
  if (answer.empty()) return {};

  const core::TimeFields& t = station.time;
  std::string& beacon = station.lists.latest[0];
  beacon = text::fit(beacon, bcn::kWidth);
  core::set_field(beacon, kBeaconHead, text::fit(station.run.own_callsign, 9) + " " + t.ddhhmm_blank);
  // A grid report keeps its grid field (column 25 holds "]" then).
  if (core::field(beacon, kBeaconSlash) == "/") core::set_field(beacon, kBeaconStamp, t.time_stamp + "/");
  core::set_field(beacon, kBeaconText, answer);
  if (station.ui.grid_square_mode) {
    std::string& own = station.lists.p_list[0];
    own = text::fit(own, pos::kWidth);
    core::set_field(own, pos::kWholeComment, answer);
  }

  console::clear_prompt_row(station);
  show_beacon_text(station);
  station.run.beacon_interval = kNewBeaconIntervalSeconds;
  station.run.beacon_due = station.now();
  show_own_latest_entry(station);
  return answer;
}

std::string beacon_text(const core::Station& station) {
  return text::trim_right(text::mid(station.lists.latest[0], bcn::kText.column));
}

std::string object_text(const core::Station& station, int index) {
  const std::string& record = station.lists.p_list[static_cast<std::size_t>(index)];
  std::string marker = text::mid(record, pos::kReportKind.column, 1);
  if (marker == "+") marker = "*";
  return text::trim_right(text::fit(record, pos::kCallsign.width) + marker + text::mid(record, pos::kTimeStamp.column));
}

}  // namespace loxe::tnc
