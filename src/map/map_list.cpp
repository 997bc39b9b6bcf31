// The map list and the map files: reading them, choosing the map for the view, keeping four map
// files in slots, and the map screen around the map picture.
#include "map/map_list.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "text/basic_text.hpp"
#include "core/station.hpp"
#include "files/error_trap.hpp"
#include "map/grid_squares.hpp"
#include "map/map_draw.hpp"
#include "map/map_state.hpp"
#include "map/plotting.hpp"
#include "map/projection.hpp"
#include "platform/devices.hpp"
#include "platform/errors.hpp"
#include "tnc/serial_link.hpp"
#include "console/hooked_display.hpp"
#include "console/screen.hpp"

namespace loxe::map {

namespace {

constexpr double kDegreesPerRadian = 57.296;
constexpr double kUnitsPerDegree = 60;  // map-range units in one degree of latitude
constexpr double kSmallestRange = 0.125;
constexpr double kLargestRange = 8192;
constexpr int kWarnAtNext = 139;  // the next entry number once 138 entries are kept
constexpr double kTooManyMapsPauseSeconds = 4;
constexpr double kMissingMapPauseSeconds = 1;
constexpr int kTextRowHeight350 = 14;
constexpr const char* kBeginLine = "* BEGIN *";

int text_row_height(const core::Station& station) {
  return static_cast<int>(std::lround(kTextRowHeight350 * station.run.vertical_scale));
}

// The values of one line of a map list or map file. Values are separated by commas or blanks;
// a text value runs to the next comma (or to a closing quote when it starts with one), a name to
// the next comma or blank; what is left after the values read is the line's free text.
class LineValues {
 public:
  explicit LineValues(std::string_view line) : line_(line) {}

  bool has_more() {
    skip_blanks();
    return at_ < line_.size();
  }

  double number() { return text::val(token(" \t,")); }

  std::string name() {
    skip_blanks();
    return at_ < line_.size() && line_[at_] == '"' ? text() : token(" \t,");
  }

  std::string text() {
    skip_blanks();
    if (at_ < line_.size() && line_[at_] == '"') {
      const auto close = line_.find('"', at_ + 1);
      const auto end = close == std::string_view::npos ? line_.size() : close;
      std::string value(line_.substr(at_ + 1, end - at_ - 1));
      at_ = close == std::string_view::npos ? line_.size() : close + 1;
      skip_separator();
      return value;
    }
    return text::trim_right(token(","));
  }

 private:
  void skip_blanks() {
    while (at_ < line_.size() && (line_[at_] == ' ' || line_[at_] == '\t')) ++at_;
  }
  // After a value: blanks, then at most one comma.
  void skip_separator() {
    skip_blanks();
    if (at_ < line_.size() && line_[at_] == ',') ++at_;
  }
  std::string token(std::string_view stops) {
    skip_blanks();
    const auto end = std::min(line_.find_first_of(stops, at_), line_.size());
    std::string value(line_.substr(at_, end - at_));
    at_ = end;
    skip_separator();
    return value;
  }

  std::string_view line_;
  std::size_t at_ = 0;
};

bool blank_line(std::string_view line) { return line.find_first_not_of(" \t") == std::string_view::npos; }

// The next line that is not blank; false at the end of the file. Blank lines hold no value, so
// they are passed over wherever values are read.
bool next_value_line(platform::InputFile& file, std::string& line) {
  while (!file.at_end()) {
    if (!file.read_line(line)) return false;
    if (!blank_line(line)) return true;
  }
  return false;
}

// The leading number of the next line, with the rest of the line; 0 when the file has ended.
double header_number(platform::InputFile& file) {
  std::string line;
  if (file.at_end() || !file.read_line(line)) return 0;
  return LineValues(line).number();
}

// A map coordinate as the slot stores it: a whole number that fits 16 bits, or nothing.
std::optional<std::int16_t> map_coordinate(double value) {
  if (!(value > std::numeric_limits<std::int16_t>::min() - 0.5 && value < std::numeric_limits<std::int16_t>::max() + 0.5)) {
    return std::nullopt;
  }
  return static_cast<std::int16_t>(std::lround(value));
}

// A feature code held to 16 bits (the display takes colours modulo 16 anyway).
std::int16_t feature_code(double value) {
  const double limited = std::clamp(value, static_cast<double>(std::numeric_limits<std::int16_t>::min()),
                                    static_cast<double>(std::numeric_limits<std::int16_t>::max()));
  return static_cast<std::int16_t>(std::lround(limited));
}

// The largest power of two not above the range, within the limits of the map range.
double starting_range(double default_range) {
  if (!(default_range > 0)) return kSmallestRange;
  const double power = std::exp2(std::floor(std::log2(default_range)));
  return std::clamp(power, kSmallestRange, kLargestRange);
}

// Ends the run after a message the station cannot go on from: the message stays on the screen
// until a key is pressed (when a key can come at all), then the program stops with the fatal
// status, showing the message on the terminal as well.
[[noreturn]] void stop_program(core::Station& station, const std::string& message) {
  station.display().present();
  files::wait_before_stop(station, false);
  throw files::FatalStop{platform::error::kFileNotFound, {message}};
}

const MapListEntry& current_entry(const MapView& view) {
  return view.map_list[static_cast<std::size_t>(std::clamp(view.current_map, 1, kMapListLast))];
}

}  // namespace

std::string map_file_path(std::string_view name) {
  const std::string trimmed = text::trim_right(name);
  const bool whole_path = (!trimmed.empty() && (trimmed[0] == '\\' || trimmed[0] == '.')) ||
                          (trimmed.size() >= 2 && trimmed[1] == ':');
  return whole_path ? trimmed : "MAPS\\" + trimmed;
}

void read_map_list(platform::InputFile& file, MapView& view) {
  view.default_view.latitude = header_number(file);
  view.default_view.longitude = header_number(file);
  view.default_view.range = header_number(file);
  header_number(file);  // line 4 is not used
  std::string line;
  bool begun = false;
  while (!begun && !file.at_end() && file.read_line(line)) begun = line == kBeginLine;
  view.map_list.fill({});
  view.map_count = 0;
  int i = 1;
  while (begun && i <= kMapListLast && next_value_line(file, line)) {
    LineValues values(line);
    MapListEntry& entry = view.map_list[static_cast<std::size_t>(i)];
    entry.name = text::fit(values.name(), kMapNameWidth);
    entry.latitude = values.number();
    entry.longitude = values.number();
    entry.range = values.number();
    // A name starting with "*" is read but not kept: the next entry takes its place.
    if (entry.name[0] != '*') {
      view.map_count = i;
      ++i;
    }
  }
}

void load_map_list(core::Station& station) {
  MapView& view = station.view;
  platform::Display& display = station.display();
  station.errors.file_name_in_use = station.run.map_list_file;
  station.errors.error_number = 0;
  const auto file = station.platform.files->open_read(station.run.map_list_file);
  if (!file) {
    display.clear();
    const std::string message = "Can't run without " + station.run.map_list_file + " file!";
    display.print(message);
    stop_program(station, message);
  }
  read_map_list(*file, view);
  const core::MapPoint& d = view.default_view;
  view.centre_latitude = d.latitude;
  view.centre_longitude = d.longitude;
  view.saved_views[1] = d;
  view.home_view.range = d.range;
  view.range = starting_range(d.range);
  view.cursor_latitude = view.centre_latitude;
  view.cursor_longitude = view.centre_longitude;
  if (view.map_count + 1 >= kWarnAtNext) {
    display.clear();
    console::print_at(station, 12, 25, "Too many MAPS in MAPLIST.map file");
    console::print_at(station, 14, 16, "Remove mapnames for maps you dont need from the file.");
    tnc::pause_seconds(station, kTooManyMapsPauseSeconds);
  }
}

void choose_current_map(core::Station& station) {
  MapView& view = station.view;
  view.current_map = 1;
  station.ui.current_screen = "MAP";
  const double c = std::cos(view.centre_latitude / kDegreesPerRadian);
  view.projection.centre_cosine = c;
  for (int i = 1; i <= view.map_count; ++i) {
    const MapListEntry& e = view.map_list[static_cast<std::size_t>(i)];
    if (std::fabs(view.centre_longitude - e.longitude) * kUnitsPerDegree * c + view.range < e.range &&
        std::fabs(view.centre_latitude - e.latitude) * kUnitsPerDegree + view.range < e.range) {
      view.alternative_map = view.current_map;
      view.current_map = i;
    }
  }
}

void select_map_and_draw(core::Station& station) {
  choose_current_map(station);
  show_map(station);
}

void recentre_and_draw(core::Station& station) {
  station.view.centre_latitude = station.view.cursor_latitude;
  station.view.centre_longitude = station.view.cursor_longitude;
  select_map_and_draw(station);
}

void show_map(core::Station& station) {
  MapView& view = station.view;
  const std::string& name = current_entry(view).name;
  int found = -1;
  for (int s = 0; s < kMapSlotCount; ++s) {
    if (!name.empty() && view.slots[static_cast<std::size_t>(s)].held_map == name) found = s;
  }
  if (found >= 0) {
    view.current_slot = found;
  } else {
    load_map_file(station);
  }
  if (!view.map_file_opened) {
    station.display().clear();
    const std::string message = "Can't find MAPS!  Did you use PKUNZIP -d when you installed LOXE???";
    station.display().print(message);
    stop_program(station, message);
  }
  if (!(view.range <= kLargestRange)) view.range = kLargestRange;
  if (view.range < kSmallestRange) view.range = kSmallestRange;
  draw_map(station);
  if (station.run.attachment_mode != "TNC") {
    console::print_at(station, 1, 24, "POSITS retrieved at " + station.run.loaded_positions_label);
  }
  view.cursor_latitude = view.centre_latitude;
  view.cursor_longitude = view.centre_longitude;
  cursor_readout(station);
  plot_all_stations(station);
  if (station.ui.hooked) console::show_hooked(station);
  if (station.ui.set_position_mode) show_position_hint(station);
  if (!station.settings.show_all) show_selection_banner(station, station.plotted.symbol_selection);
}

void read_map_file(platform::InputFile& file, double vertical_scale, MapSlot& slot) {
  slot.origin_latitude = header_number(file);
  slot.origin_longitude = header_number(file);
  slot.scale = header_number(file);
  for (int unused = 0; unused < 4; ++unused) header_number(file);
  header_number(file);  // line 8 is skipped whatever it holds
  slot.records.assign(1, MapRecord{});
  slot.forget_polylines();
  slot.labels.clear();
  std::optional<std::int16_t> last_code;
  std::string line;
  while (next_value_line(file, line)) {
    LineValues values(line);
    const double x_value = values.number();
    const double v = values.number();
    const auto x = map_coordinate(x_value);
    if (x && *x == 0) {
      // A pen-up record: its third value is the feature code of the polyline that follows.
      const std::int16_t code = values.has_more() ? feature_code(values.number()) : feature_code(v * vertical_scale);
      slot.records.push_back({0, code});
      last_code = code;
      if (v == -1) break;
      continue;
    }
    const auto y = map_coordinate(v * vertical_scale);
    if (x && y) {
      slot.records.push_back({*x, *y});
    } else if (last_code && slot.records.back().x != 0) {
      // A point beyond the 16-bit map coordinates cannot be placed: the polyline breaks there and
      // goes on, in the same feature, from the next point that can.
      slot.records.push_back({0, *last_code});
    }
  }
  // The label section, after the pen-up record whose second value is -1.
  while (next_value_line(file, line)) {
    LineValues values(line);
    MapLabel label;
    label.text = text::left(values.text(), kLabelTextWidth);
    label.latitude = values.number();
    label.longitude = values.number();
    label.range = values.number();
    slot.labels.push_back(std::move(label));
  }
}

void load_map_file(core::Station& station) {
  MapView& view = station.view;
  if (view.next_slot >= kMapSlotCount) {
    // Every slot is in use: the one drawn least often since the last eviction (the lowest-numbered
    // of equals) takes the new map, and the counting starts again.
    int least = 0;
    for (int s = 1; s < kMapSlotCount; ++s) {
      if (view.slots[static_cast<std::size_t>(s)].use_count < view.slots[static_cast<std::size_t>(least)].use_count) least = s;
    }
    view.next_slot = least;
    for (MapSlot& slot : view.slots) slot.use_count = 1;
  }
  const MapListEntry& entry = current_entry(view);
  console::print_at(station, 25, 1,
               "   ******   LOADING  NEW  MAP  (" + text::trim_right(entry.name) + ")  INTO  ON-LINE  MEMORY   ******   ");
  console::frame_pixel_rows(station, 24 * kTextRowHeight350, 25 * kTextRowHeight350 - 1, 11);

  const std::string path = map_file_path(entry.name);
  station.errors.file_name_in_use = path;
  station.errors.error_number = 0;
  // A blank name names no file; it is missing like any other.
  const auto file = text::trim_right(entry.name).empty() ? nullptr : station.platform.files->open_read(path);
  if (!file) {
    // The slot keeps what it held and slot 0 is drawn under the chosen map's name; the next map
    // choice tries the file again.
    station.errors.error_number = 0;
    view.current_slot = 0;
    tnc::pause_seconds(station, kMissingMapPauseSeconds);
    return;
  }
  view.map_file_opened = true;
  MapSlot& slot = view.slots[static_cast<std::size_t>(view.next_slot)];
  read_map_file(*file, station.run.vertical_scale, slot);
  slot.held_map = entry.name;
  view.current_slot = view.next_slot;
  view.next_slot = view.current_slot + 1;
}

void draw_map_borders(core::Station& station) {
  MapView& view = station.view;
  platform::Display& display = station.display();
  const double big_r = view.range;
  const double c = view.projection.centre_cosine;
  const double vs = station.run.vertical_scale;
  for (int i = 1; i <= view.map_count; ++i) {
    const MapListEntry& e = view.map_list[static_cast<std::size_t>(i)];
    const double x = longitude_to_x(station, e.longitude);
    const double y = latitude_to_y(station, e.latitude);
    const double r = e.range;
    if (2 * r > big_r && big_r > r / 2) {
      const int colour = r >= big_r ? 14 : 15;
      draw_map_line(display, x - 3, y, x + 3, y, colour);
      draw_map_line(display, x, y - 3, x, y + 3, colour);
    }
    if (!view.borders_mode) continue;
    if (view.border_threshold < 0.25) view.border_threshold = 0.25;
    if (big_r / 2 < view.border_threshold) view.border_threshold = big_r / 2;
    int colour = 15;
    if (r > 8) colour = 9;
    if (r > 16) colour = 10;
    if (r > 32) colour = 14;
    if (r > 64) colour = 12;
    if (r > 128) colour = 11;
    if (r > 256) colour = 13;
    if (!(r > view.border_threshold)) continue;
    const double h = r * view.projection.degree_scale * vs / kUnitsPerDegree;
    const double w = h / (400 * vs) * 640 * c;
    draw_map_rectangle(display, x - w, y - h, x + w, y + h, colour);
    if (big_r / 4 < r) draw_label(station, x + w, y + h, text::trim_right(e.name), 1);
  }
  if (view.borders_mode) {
    console::print_at(station, 24, 1,
                 " Showing BORDERS of all MAPS in  MAPLIST.MAP file with ranges greater than" +
                     text::print_number(view.border_threshold));
    console::print_at(station, 25, 1, " Use SPACE BAR to cancel.  Use F3 to see smaller maps and F4 to see larger maps.");
    console::frame_pixel_rows(station, 23 * kTextRowHeight350, 25 * kTextRowHeight350 - 1, 14);
  }
}

void show_position_hint(core::Station& station) {
  const int rh = text_row_height(station);
  platform::Display& display = station.display();
  console::print_at(station, 3, 51, "Move cursor to your  QTH with");
  console::print_at(station, 4, 51, "(shift)arrows, NumLok off and");
  console::print_at(station, 5, 51, "(ctrl) PgDn.  Then press INS.");
  display.rectangle(396, 2 * rh, 639, 5 * rh, 10);
  console::print_at(station, 19, 65, "Use F1 for HELP");
  display.rectangle(508, 18 * rh, 639, 19 * rh, 15);
}

}  // namespace loxe::map
