// The weather commands: one station's weather on row 1, stepping through the weather stations, the
// operator's own weather report, and the National Weather Service sites (NWSposns.dat) and
// observations (NWSDATA.TXT) that turn observing sites into weather stations of the P-list.
#include "sensors/weather_commands.hpp"

#include <cmath>
#include <string>

#include "text/basic_text.hpp"
#include "core/record_layout.hpp"
#include "core/station.hpp"
#include "core/station_lists.hpp"
#include "map/plotting.hpp"
#include "sensors/sensor_port.hpp"
#include "console/prompts.hpp"
#include "console/screen.hpp"

namespace loxe::sensors {

namespace {

namespace pos = core::position_record;

// The hour and minute of a report's time stamp, where an NWS observation puts its time.
constexpr core::Column kObservationTime{21, 4};
// The notice covers columns 17 to 50 of row 1. wx_show_line pads to this width and wx_next_station
// blanks the same stretch, so the two constants belong together.
constexpr int kNoticeColumn = 17;
constexpr std::size_t kNoticeWidth = 34;
constexpr char kDegree = '\xF8';
constexpr double kManualIntervalSeconds = 15;
constexpr double kMinimumSiteRange = 32;
constexpr double kMaximumSiteRange = 256;
constexpr double kMinutesPerDegree = 60;

// The cast does no checking: a negative index would turn into a huge one, so callers bound the
// index first.
auto at(int index) { return static_cast<std::size_t>(index); }

// The last `width` characters of the zeros and the answer; a one-digit negative value ("0-5")
// shows its sign after a blank instead of a zero.
std::string padded(std::string_view head, const std::string& answer, int width, bool signed_value) {
  // With head "/T" and width 3, "72" gives "/T072". An answer that is too long loses its front,
  // not its end.
  std::string text = std::string(head) + text::right(std::string(at(width), '0') + answer, width);
  // This counts on a two-character head and a width of 3: "-5" first becomes "/T0-5", then "/T
  // -5". "-12" fills the field and stays as it is.
  if (signed_value && text::mid(text, 4, 1) == "-") text[2] = ' ';
  return text;
}


// The lists change whatever screen is up; only the drawing depends on the map being shown.
void redraw_stations(core::Station& station) {
  if (station.ui.current_screen == "MAP") map::plot_all_stations(station);
}

// An answer on the prompt row.
std::string question(core::Station& station, std::string_view text) {
  console::prompt_row(station);
  return console::ask(station, text);
}

// The first degree of a text DDMM (or DDDMM) read as degrees and minutes.
double degrees_minutes(std::string_view text) {
  const double value = text::val(text);
  // "3930" splits into 39 and 30 minutes, giving 39.5. Truncating toward zero keeps both parts of
  // a negative value on the same side.
  const double degrees = std::trunc(value / 100);
  return degrees + (value - degrees * 100) / kMinutesPerDegree;
}

bool site_in_range(core::Station& station, const std::string& line) {
  const map::MapView& view = station.view;
  const std::string latitude = text::mid(line, 8, 4);
  const std::string longitude = text::mid(line, 13, 5);
  // val() reads a blank text as 0, which would place such a site at zero degrees. A line too short
  // to reach these columns is dropped here too.
  if (text::trim_right(latitude).empty() || text::trim_right(longitude).empty()) return false;
  double cosine = view.projection.centre_cosine;
  // Keeps the division below finite. With a cosine this small the longitude limit exceeds any real
  // difference, so only latitude then decides.
  if (!std::isfinite(cosine) || std::fabs(cosine) < 1e-6) cosine = 1e-6;
  const double latitude_limit = view.range / kMinutesPerDegree;
  const double longitude_limit = view.range / (std::fabs(cosine) * kMinutesPerDegree);
  return std::fabs(degrees_minutes(latitude) - view.centre_latitude) < latitude_limit &&
         std::fabs(degrees_minutes(longitude) - view.centre_longitude) < longitude_limit;
}

// The entry a new station goes into: the next one, or the last when the list is full.
int next_entry(int& count, int limit) {
  // The count is raised before it is returned, so starting from 0 the first entry given is 1 and
  // the own record in entry 0 is left alone. Once the list is full, each further new site replaces
  // the one in the last entry.
  if (count < limit) ++count;
  return count;
}

// One observation line for a site of the P-list: the weather text from column 45 on, or the
// garbled notice when its values cannot be right.
std::string observation_weather(const std::string& line) {
  const std::string text = text::mid(line, 13);
  const int s1 = text::instr(text, "/");
  const int s2 = s1 > 0 ? text::instr(text, "/", s1 + 1) : 0;
  // A missing slash must stay 0 from here on: searching again from position 1 would find the first
  // slash and pass it off as the third.
  const int s3 = s2 > 0 ? text::instr(text, "/", s2 + 1) : 0;
  // The notice starts with "NWS" and has its last word at the same offset as a site's name in "NWS
  // in ...", so wx_show_line prints "garbled..." in the name's place.
  const std::string garbled = text::fit("NWS Wx garbled...", 36);
  // Without its three fields the observation cannot be read at all.
  if (s3 == 0) return garbled;
  // The text "CLOUDY/72/55/2710/992" becomes "270/010/T072/D055/B992/NWS data": wind direction
  // comes in tens of degrees, speed in two digits, and the character between speed and pressure is
  // skipped.
  const std::string temperature = "/T" + text::right("0" + text::mid(text, s1 + 1, s2 - s1 - 1), 3);
  const std::string dew_point = "/D" + text::right("0" + text::mid(text, s2 + 1, s3 - s2 - 1), 3);
  const std::string direction = text::mid(text, s3 + 1, 2) + "0/";
  const std::string speed = "0" + text::mid(text, s3 + 3, 2);
  const std::string pressure = "/B" + text::mid(text, s3 + 6, 3);
  // These are comparisons of text, not numbers. They work because the fields are zero-padded:
  // "/T095" sorts below "/T130", and 130 itself still passes.
  if (dew_point > "/D130" || temperature > "/T130" || direction > "360") return garbled;
  return text::fit(direction + speed + temperature + dew_point + pressure + "/NWS data", 33);
}

}  // namespace

void wx_show_line(core::Station& station, int index) {
  if (index < 0 || index > core::kPListLast) return;
  const std::string& record = station.lists.p_list[at(index)];
  // Position 1 of this text is the symbol, so the offsets below are one more than those within the
  // comment.
  const std::string w = text::mid(record, pos::kSymbol.column);
  std::string line = " " + core::field(record, pos::kCallsign);
  // A site from nws_load_sites without an observation reads "_NWS in " and then its name, which
  // therefore starts at position 9.
  if (text::mid(w, 2, 3) == "NWS") {
    line += text::mid(w, 9, 30);
  } else {
    // "_270/010/T072/D055" shows as 270:10 MPH, 072 degrees and Dp 055. Only the last two digits
    // of the speed are taken.
    line += text::mid(w, 2, 3) + ":" + text::mid(w, 7, 2) + " MPH " + text::mid(w, 11, 3) + kDegree + "F ";
    const std::string kind = text::mid(w, 15, 1);
    if (kind == "D") {
      line += "Dp " + text::mid(w, 16, 3) + kDegree;
    } else if (kind == "R") {
      // Rain is stored in tenths of an inch as two digits: "/R05" shows as "0.5 in".
      line += text::mid(w, 16, 1) + "." + text::mid(w, 17, 1) + " in";
    } else {
      line += std::string(7, ' ');
    }
  }
  // A shorter line covers what a longer one left, as far as the weather line reaches.
  if (line.size() < kNoticeWidth) line.resize(kNoticeWidth, ' ');
  console::print_at(station, 1, kNoticeColumn, line);
  frame_row_one(station, 132, 402, 9);
}

int wx_next_station(core::Station& station, int start) {
  const core::StationLists& lists = station.lists;
  // The count is also the index of the last entry in use, hence the inclusive bound. The search
  // includes `start` itself and does not wrap round, so stepping on means passing the previous
  // answer plus one.
  for (int i = std::max(start, 0); i <= lists.p_count && i <= core::kPListLast; ++i) {
    if (core::field(lists.p_list[at(i)], pos::kSymbol) == "_") {
      wx_show_line(station, i);
      return i;
    }
  }
  console::print_at(station, 1, kNoticeColumn, std::string(kNoticeWidth, ' '));
  return -1;
}

void wx_manual_entry(core::Station& station) {
  // An empty answer here gives "_000", and speed and temperature likewise become zeros, so these
  // three fields are present in every report.
  const std::string direction = "_" + text::right("000" + question(station, "Enter Wind direction"), 3);
  const std::string speed = "/" + text::right("000" + question(station, "Enter Wind speed"), 3);
  const std::string temperature = padded("/T", question(station, "Enter Temperature"), 3, true);
  const std::string dew = question(station, "Enter DewPoint");
  // Dew point, rain and pressure are left out when not answered, and later fields move left. Rain
  // can then stand where the dew point would, which is why wx_show_line looks at the letter.
  const std::string dew_point = dew.empty() ? "" : padded("/D", dew, 3, true);
  const std::string rain = question(station, "Enter Rainfall (10ths) in the last hour");
  const std::string rain_field = rain.empty() ? "" : padded("/R", rain, 2, false);
  const std::string pressure = question(station, "Barometric Pressure in tenths of Millibars (last 3 digits)");
  const std::string pressure_field = pressure.empty() ? "" : padded("/B", pressure, 3, false);

  station.ui.current_station = 0;
  station.lists.p_index = 0;
  std::string& own = station.lists.p_list[0];
  core::set_field(own, pos::kReceiveTime, station.time.ddhhmm);
  text::set_field(own, pos::kReportKind.column, 7, station.time.time_stamp);
  // The position before the symbol is kept; the symbol and everything after it are replaced.
  own = text::fit(text::left(own, pos::kSymbol.column - 1) + direction + speed + temperature, pos::kWidth);
  // Column 56 is where the temperature ends: "_270/010/T072" is 13 characters and starts in column
  // 44. Changing the width of those fields means changing this number.
  own = text::fit(text::left(own, 56) + dew_point + rain_field + pressure_field + "/WX rept" + std::string(26, ' '),
                  pos::kWidth);

  const std::string other = question(station, "Enter any other WX conditions");
  std::string& beacon = station.lists.latest[0];
  // The first ten characters stay and the header is rebuilt to 25 (10 + 6 + 2 + 6 + 1), so the
  // free text starts in column 26, as it does in the beacons of the NWS sites.
  beacon = text::fit(text::left(beacon, 10) + station.time.ddhhmm + " @" + station.time.ddhhmm + "/" + other,
                     core::beacon_record::kWidth);
  console::clear_prompt_row(station);

  core::Runtime& run = station.run;
  run.beacon_interval = kManualIntervalSeconds;
  run.position_interval = kManualIntervalSeconds;
  // Setting both due times to the present makes the new report due at once instead of after the
  // interval that was running.
  run.beacon_due = station.now();
  run.position_due = station.now();
}

void nws_load_sites(core::Station& station) {
  station.errors.file_name_in_use = "NWSposns.dat";
  station.errors.error_number = 0;
  std::unique_ptr<platform::InputFile> file = station.platform.files->open_read("NWSposns.dat");
  // Without the file the lists and the map range stay as they were.
  if (!file) return;
  console::print_at(station, 25, 1, "Loading P-List with POSITIONS of all NWS stations in range...                  ");
  console::frame_text_row(station, 25, 9);
  map::MapView& view = station.view;
  // This changes the map's own range and is not undone afterwards: a range of 1000 stays at 256
  // after the load. It must come before the loop, since site_in_range reads it.
  view.range = std::clamp(view.range, kMinimumSiteRange, kMaximumSiteRange);

  core::StationLists& lists = station.lists;
  const std::string& now = station.time.ddhhmm;
  std::string line;
  while (!file->at_end() && file->read_line(line)) {
    if (!site_in_range(station, line)) continue;
    const std::string identifier = text::fit(text::left(line, 5), 5);
    // A site loaded before keeps its entries; the others are added at the end.
    int p = core::find_in_p_list(lists, text::fit(identifier, 9));
    // Index 0 counts as not found, so a site that shares the operator's identifier does not
    // overwrite the own record.
    if (p <= 0) p = next_entry(lists.p_count, core::kPListManualLimit);
    int l = core::find_in_latest(lists, text::fit(identifier, 9));
    if (l <= 0) l = next_entry(lists.latest_count, core::kLatestManualLimit);
    // The pieces must add up to fixed columns: the header fills 1 to 25, latitude starts at 26,
    // longitude at 35, and the symbol "_" lands in 44.
    std::string record = identifier + std::string(5, ' ') + now + " *" + now + "/";
    record += text::mid(line, 8, 4) + ".  N/";
    record += text::mid(line, 13, 5) + ".  W_NWS in " + text::mid(line, 20);
    // The whole record is replaced even for a site already listed, so loading the sites again puts
    // the "NWS in" text back over any observation.
    lists.p_list[at(p)] = text::fit(record, pos::kWidth);
    lists.mark_flags[at(p)] = false;
    lists.latest[at(l)] = text::fit(text::left(record, 25) + text::mid(line, 20), core::beacon_record::kWidth);
  }
  station.errors.error_number = 0;
  console::blank_row(station, 25);
  redraw_stations(station);
}

void nws_load_data(core::Station& station) {
  std::string name = question(station, "Enter filename for NWS data if other than NWSDATA.TXT");
  console::clear_prompt_row(station);
  if (text::trim_right(name).empty()) name = "NWSDATA.TXT";
  station.errors.file_name_in_use = name;
  station.errors.error_number = 0;
  std::unique_ptr<platform::InputFile> file = station.platform.files->open_read(name);
  if (!file) return;
  console::print_at(station, 25, 1, "Parsing NWS data for all stations in P-List...                                 ");
  console::frame_text_row(station, 25, 9);

  core::StationLists& lists = station.lists;
  // Matching begins at the first weather station, passing over the entries before it. If there is
  // none, the whole list is searched.
  int start = 0;
  for (int i = 0; i <= lists.p_count && i <= core::kPListLast; ++i) {
    if (core::field(lists.p_list[at(i)], pos::kSymbol) == "_") {
      start = i;
      break;
    }
  }
  int matched = -1;
  std::string line;
  while (!file->at_end() && file->read_line(line)) {
    const std::string site = text::left(line, 4);
    if (site.size() < 4) continue;
    for (int i = start; i <= lists.p_count && i <= core::kPListLast; ++i) {
      std::string& record = lists.p_list[at(i)];
      if (site != text::left(record, 4)) continue;
      // A line cut before its time leaves the time of the site as it was.
      if (line.size() >= 11) core::set_field(record, kObservationTime, text::mid(line, 8, 4));
      // For a readable observation this replaces the "NWS in" text, and wx_show_line then shows
      // wind and temperature instead of the site's name.
      core::set_field(record, pos::kWholeComment, observation_weather(line));
      matched = i;
      break;
    }
    if (matched < 0) continue;
    // Starts at 1 to spare the own beacon. Unlike the P-list search it does not stop at the first
    // match, so every entry with these four characters is updated.
    for (int j = 1; j <= lists.latest_count && j <= core::kLatestLast; ++j) {
      std::string& beacon = lists.latest[at(j)];
      if (site != text::left(beacon, 4)) continue;
      // Columns 8 to 12 of the line, which include the time, are left out of the text; the time
      // goes into the header on the next line.
      beacon = text::fit(text::left(beacon, 25) + text::mid(line, 5, 3) + text::mid(line, 13), core::beacon_record::kWidth);
      core::set_field(beacon, kObservationTime, core::field(lists.p_list[at(matched)], kObservationTime));
    }
  }
  station.errors.error_number = 0;
  console::blank_row(station, 25);
  redraw_stations(station);
}

}  // namespace loxe::sensors
