// The cursor readout, the own report form, the Maidenhead and CAP grids, and range and bearing.
// Everything here draws with the projection of the last map drawing, so it lands on the picture
// that is on the screen.
#include "map/grid_squares.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "text/basic_text.hpp"
#include "core/record_layout.hpp"
#include "core/station.hpp"
#include "map/grid.hpp"
#include "map/map_draw.hpp"
#include "map/projection.hpp"
#include "map/symbols.hpp"
#include "console/screen.hpp"

namespace loxe::map {

namespace {

constexpr double kReadoutDelaySeconds = 0.1;
constexpr int kCursorMarkRadius = 4;
constexpr int kCursorMarkColour = 14;  // yellow
constexpr int kReadoutFrameColour = 12;
constexpr int kReadoutFrameRight = 126;
constexpr double kRowHeight350 = 14;

constexpr int kGridColour = 1;  // blue
constexpr int kGridFrameColour = 10;
constexpr double kFieldRange = 600;  // from this map range on, the lines are those of the fields
constexpr double kFarOffPixels = 9999;
// A bound on the number of lines of one overlay, so a view that is not a number cannot loop.
constexpr int kMostLineSteps = 20000;

constexpr int kCapLineColour = 13;  // light magenta
constexpr int kCapChartColour = 14;
constexpr double kCapLineStep = 0.125;
constexpr double kCapLinesRange = 64;   // the quarter-degree lines and the cell numbers up to here
constexpr double kCapDottedRange = 16;  // the eighth-degree lines show dotted only up to here
constexpr std::uint16_t kSolid = 0xFFFF;
constexpr std::uint16_t kEveryFourthPixel = 4369;
constexpr const char* kCapGridFile = "CAPGRID.dat";
constexpr std::string_view kFirstChartIdentifier = "ALB";

constexpr int kRingColour = 7;
constexpr int kBearingFrameColour = 9;
constexpr double kOuterRingDivisor = 51;
constexpr double kInnerRingDivisor = 102;
constexpr double kMilesPerDegree = 73;
constexpr double kDegreesPerRadian = 57.3;

double vertical_scale(const core::Station& station) { return station.run.vertical_scale; }

// The text right-aligned in `width` characters; a longer one is kept whole.
std::string right_aligned(const std::string& text, int width) {
  const int pad = width - static_cast<int>(text.size());
  return pad > 0 ? std::string(static_cast<std::size_t>(pad), ' ') + text : text;
}

// The frame round the readout rows 1 to `rows` at the top left.
void frame_readout(core::Station& station, double bottom_row_350, int colour) {
  station.display().rectangle(0, 0, kReadoutFrameRight, to_pixel(bottom_row_350 * vertical_scale(station)), colour);
}

// floor() as a whole number, for values that may be anything at all: held to a range that any
// index or letter arithmetic can take, and 0 for a value that is not a number.
long long whole_below(double value) {
  constexpr double kLimit = 1e9;
  if (std::isnan(value)) return 0;
  return static_cast<long long>(std::floor(std::clamp(value, -kLimit, kLimit)));
}

// The remainder of a division taken with floor, never negative.
double floor_modulo(double value, double divisor) { return value - divisor * std::floor(value / divisor); }

char letter_from(char first, long long offset) {
  // Bytes beyond the alphabet are kept within a character, whatever they spell.
  return static_cast<char>(static_cast<unsigned char>((first + offset) & 0xFF));
}

// One grid line across the whole page, from pixel coordinates that may lie far off it.
void vertical_line(core::Station& station, double x, int colour, std::uint16_t pattern) {
  const int bottom = to_pixel(350 * vertical_scale(station));
  station.display().line(to_pixel(x), 0, to_pixel(x), bottom, colour, pattern);
}
void horizontal_line(core::Station& station, double y, int colour, std::uint16_t pattern) {
  station.display().line(0, to_pixel(y), platform::kScreenWidth, to_pixel(y), colour, pattern);
}

// A quarter-degree line is solid; the eighth-degree ones between are dotted close in and left out
// farther out.
bool cap_line_pattern(int step, double range, std::uint16_t& pattern) {
  if (step % 2 == 0) {
    pattern = kSolid;
    return true;
  }
  pattern = kEveryFourthPixel;
  return range <= kCapDottedRange;
}

void draw_cap_lines(core::Station& station) {
  const MapView& view = station.view;
  const double base_longitude = std::floor(view.centre_longitude);
  const double base_latitude = std::floor(view.centre_latitude);
  const double centre_x = 320;
  const double centre_y = station.run.map_half_height;
  for (int step = 0; step < kMostLineSteps; ++step) {
    const double offset = step * kCapLineStep;
    const double west_x = longitude_to_x(station, base_longitude + offset);
    const double east_x = longitude_to_x(station, base_longitude - offset);
    const double south_y = latitude_to_y(station, base_latitude - offset);
    const double north_y = latitude_to_y(station, base_latitude + offset);
    const bool vertical_far =
        !(std::fabs(west_x - centre_x) <= kFarOffPixels || std::fabs(east_x - centre_x) <= kFarOffPixels);
    const bool horizontal_far =
        !(std::fabs(south_y - centre_y) <= kFarOffPixels || std::fabs(north_y - centre_y) <= kFarOffPixels);
    if (vertical_far && horizontal_far) break;
    std::uint16_t pattern = kSolid;
    if (!cap_line_pattern(step, view.range, pattern)) continue;
    if (!vertical_far) {
      vertical_line(station, west_x, kCapLineColour, pattern);
      vertical_line(station, east_x, kCapLineColour, pattern);
    }
    if (!horizontal_far) {
      horizontal_line(station, south_y, kCapLineColour, pattern);
      horizontal_line(station, north_y, kCapLineColour, pattern);
    }
  }
}

bool cap_grid_loaded(const MapView& view) { return text::left(view.cap_grid[0], 3) == kFirstChartIdentifier; }

}  // namespace

// --- cursor readout ---

void cursor_readout(core::Station& station) {
  ui::UiState& ui = station.ui;
  MapView& view = station.view;
  platform::Display& display = station.display();

  if (ui.cursor_mark_drawn) display.circle(ui.cursor_mark_x, ui.cursor_mark_y, kCursorMarkRadius, 0);
  ui.cursor_mark_x = to_pixel(longitude_to_x(station, view.cursor_longitude));
  ui.cursor_mark_y = to_pixel(latitude_to_y(station, view.cursor_latitude));
  display.circle(ui.cursor_mark_x, ui.cursor_mark_y, kCursorMarkRadius, kCursorMarkColour);
  ui.cursor_mark_drawn = true;

  const PositionFields fields = degrees_to_position_text(view.cursor_latitude, view.cursor_longitude);
  ui.position_text = "/" + fields.latitude + "/" + fields.longitude;

  if (std::fabs(station.now() - ui.last_key_time) <= kReadoutDelaySeconds) {
    ui.readout_pending = true;
    return;
  }
  console::print_at(station, 1, 1, " Rng" + right_aligned(text::compact_number(view.range), 4) + " Miles  ");
  console::print_at(station, 2, 1, " Lat  " + text::left(fields.latitude, 2) + " " + text::right(fields.latitude, 6));
  console::print_at(station, 3, 1, " Lon " + text::left(fields.longitude, 3) + " " + text::right(fields.longitude, 6));
  frame_readout(station, 3 * kRowHeight350, kReadoutFrameColour);
  ui.readout_pending = false;
}

// --- the own report form ---

void set_own_report_form(core::Station& station) {
  namespace pos = core::position_record;
  std::string& own_position = station.lists.p_list[0];
  std::string& own_beacon = station.lists.latest[0];
  constexpr core::Column kFormField{18, 8};  // report kind, time stamp and the "/" after it
  if (station.ui.grid_square_mode) {
    const std::string kind = station.link.new_format ? "@" : "[";
    const std::string form = kind + draw_grid_squares(station) + "]";
    core::set_field(own_beacon, kFormField, form);
    core::set_field(own_position, kFormField, form);
    // The grid report carries the beacon text in place of the position comment.
    core::set_field(own_position, pos::kWholeComment, text::mid(own_beacon, 26));
  } else {
    const std::string form = station.time.time_stamp + "/";
    core::set_field(own_beacon, kFormField, form);
    core::set_field(own_position, kFormField, form);
  }
}

// --- Maidenhead grid ---

std::string maidenhead_locator(double latitude, double longitude) {
  const double east_of_antimeridian = 180 - longitude;  // west longitudes are positive
  std::string locator;
  locator += letter_from('A', whole_below(east_of_antimeridian / 20));
  locator += letter_from('A', whole_below((latitude + 90) / 10));
  locator += letter_from('0', whole_below(floor_modulo(east_of_antimeridian, 20) / 2));
  locator += letter_from('0', whole_below(floor_modulo(latitude, 10)));
  locator += letter_from('a', whole_below(floor_modulo(east_of_antimeridian, 2) * 12));
  locator += letter_from('a', whole_below((latitude - std::floor(latitude)) * 60 / 2.5));
  return locator;
}

std::string draw_grid_squares(core::Station& station) {
  const MapView& view = station.view;
  const Projection& p = view.projection;
  const double vs = vertical_scale(station);
  const bool fields = view.range >= kFieldRange;
  const double a = fields ? 10 : 1;  // the latitude step; the longitude step is twice it

  const double longitude_steps = std::trunc(view.centre_longitude / a);
  const double latitude_steps = std::trunc(view.centre_latitude / a);
  const double e0 = std::fmod(std::fabs(longitude_steps), 2) == 1 ? a : 0;
  const double d = view.centre_longitude - a * longitude_steps;
  const double c = view.centre_latitude - a * latitude_steps;
  const double x_per_degree = p.degree_scale * p.longitude_factor;

  double e = e0;
  for (int step = 0; step < kMostLineSteps; ++step, e += 2 * a) {
    const double x1 = (d + e) * x_per_degree + 320;
    const double x2 = (d - e) * x_per_degree + 320;
    vertical_line(station, x1, kGridColour, kSolid);
    vertical_line(station, x2, kGridColour, kSolid);
    if (!(x1 < kFarOffPixels)) break;
  }
  double b = 0;
  for (int step = 0; step < kMostLineSteps; ++step, b += a) {
    const double y1 = (c + b) * p.degree_scale * vs + station.run.map_half_height;
    const double y2 = (c - b) * p.degree_scale * vs + station.run.map_half_height;
    horizontal_line(station, y1, kGridColour, kSolid);
    horizontal_line(station, y2, kGridColour, kSolid);
    if (!(y1 < kFarOffPixels * vs)) break;
  }

  const std::string locator = maidenhead_locator(view.cursor_latitude, view.cursor_longitude);
  console::print_at(station, 4, 1, " Grid-SQ " + locator);
  frame_readout(station, 4 * kRowHeight350, kGridFrameColour);
  return locator;
}

// --- CAP grid ---

double CapChart::east() const { return west - kCapCellDegrees * columns; }
double CapChart::south() const { return north - kCapCellDegrees * rows; }

CapChart cap_chart(std::string_view record) {
  CapChart chart;
  chart.name = text::field(record, 1, 6);
  chart.north = text::val(text::field(record, 8, 5));
  chart.west = text::val(text::field(record, 14, 5));
  // A count that is not a whole number of cells is taken by its whole part; a negative one as none.
  chart.columns = static_cast<int>(std::clamp(text::val(text::field(record, 20, 2)), 0.0, 99.0));
  chart.rows = static_cast<int>(std::clamp(text::val(text::field(record, 23, 2)), 0.0, 99.0));
  return chart;
}

void load_cap_grid(core::Station& station) {
  MapView& view = station.view;
  if (cap_grid_loaded(view)) return;
  station.errors.file_name_in_use = kCapGridFile;
  station.errors.error_number = 0;
  const auto file = station.platform.files->open_read(kCapGridFile);
  if (!file) return;
  std::string line;
  for (std::string& record : view.cap_grid) {
    if (file->at_end() || !file->read_line(line)) break;
    record = text::fit(line, kCapGridRecordWidth);
  }
}

void draw_cap_grid(core::Station& station) {
  const MapView& view = station.view;
  const double range = view.range;
  load_cap_grid(station);
  if (range <= kCapLinesRange) draw_cap_lines(station);
  if (station.ui.current_screen != "MAP") return;

  const double cursor_latitude = view.cursor_latitude;
  const double cursor_longitude = view.cursor_longitude;
  int chosen = -1;
  for (int i = 0; i < kCapGridRecords; ++i) {
    const std::string& record = view.cap_grid[static_cast<std::size_t>(i)];
    // Records the file did not fill hold no chart.
    if (text::trim_right(record).empty()) continue;
    const CapChart chart = cap_chart(record);
    if (chart.east() < cursor_longitude && cursor_longitude < chart.west && chart.south() < cursor_latitude &&
        cursor_latitude < chart.north) {
      chosen = i;
    }
    draw_map_rectangle(station.display(), longitude_to_x(station, chart.west), latitude_to_y(station, chart.north),
                       longitude_to_x(station, chart.east()), latitude_to_y(station, chart.south()), kCapChartColour);
    if (range > kCapLinesRange) {
      draw_label(station, longitude_to_x(station, chart.east()), latitude_to_y(station, chart.south()), chart.name, 1);
    }
  }
  if (range > kCapLinesRange || chosen < 0) return;

  // Cells are numbered from 1 at the north-west corner, west to east and then row by row southward,
  // each number written in its cell's south-east corner.
  const CapChart chart = cap_chart(view.cap_grid[static_cast<std::size_t>(chosen)]);
  int n = 0;
  for (int i = 1; i <= chart.rows; ++i) {
    for (int j = 1; j <= chart.columns; ++j) {
      ++n;
      draw_label(station, longitude_to_x(station, chart.west - kCapCellDegrees * j),
                 latitude_to_y(station, chart.north - kCapCellDegrees * i), right_aligned(std::to_string(n), 3), 1);
    }
  }
}

// --- range rings, bearing and distance ---

RangeBearing range_and_bearing(double from_latitude, double from_longitude, double to_latitude, double to_longitude,
                               double centre_cosine) {
  const double h = (to_longitude - from_longitude) * centre_cosine;  // positive: to the west
  const double v = to_latitude - from_latitude;
  RangeBearing result;
  result.distance_miles = static_cast<int>(whole_below(kMilesPerDegree * std::sqrt(h * h + v * v)));
  long long bearing = 0;
  if (h == 0 || std::isnan(h)) {
    bearing = v >= 0 ? 0 : 180;
  } else {
    const long long t = whole_below(std::atan(v / h) * kDegreesPerRadian);
    bearing = h > 0 ? t + 270 : t + 90;
  }
  // The rounded-down angle can come out a degree beyond the circle right beside north.
  result.bearing_degrees = static_cast<int>(((bearing % 360) + 360) % 360);
  return result;
}

void show_range_bearing(core::Station& station) {
  const MapView& view = station.view;
  const Projection& p = view.projection;
  platform::Display& display = station.display();
  const int centre_y = station.run.map_half_height;
  display.circle(320, centre_y, p.degree_scale * view.range / kOuterRingDivisor, kRingColour);
  display.circle(320, centre_y, p.degree_scale * view.range / kInnerRingDivisor, kRingColour);

  const RangeBearing rb = range_and_bearing(view.centre_latitude, view.centre_longitude, view.cursor_latitude,
                                            view.cursor_longitude, p.centre_cosine);
  std::string bearing = std::to_string(rb.bearing_degrees);
  bearing.insert(0, 3 - std::min<std::size_t>(3, bearing.size()), '0');
  console::print_at(station, 4, 1, " B/R " + bearing + text::print_number(rb.distance_miles) + "mi");
  frame_readout(station, 4 * kRowHeight350, kBearingFrameColour);
}

}  // namespace loxe::map
