// Decoding position records for the map and drawing each station with its symbol, dead-reckoned
// place, course line, DF bearing line and callsign; the banner and list of a symbol selection.
#include "map/plotting.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "text/basic_text.hpp"
#include "core/record_layout.hpp"
#include "core/station.hpp"
#include "map/projection.hpp"
#include "map/symbols.hpp"
#include "console/screen.hpp"

namespace loxe::map {

namespace {

namespace layout = core::position_record;

// Colours of the kinds and states of a report.
constexpr int kColourDefault = 12;     // light red
constexpr int kColourPosition = 15;    // white
constexpr int kColourObject = 13;      // light magenta
constexpr int kColourStale = 7;        // light grey
constexpr int kColourObjectKilled = 6; // brown
constexpr int kColourWeather = 9;      // light blue
constexpr int kColourWide = 10;        // light green
constexpr int kColourUplinked = 14;    // yellow
constexpr int kColourReckoned = 11;    // light cyan
constexpr int kColourRing = 15;
constexpr int kColourReckonLine = 7;
constexpr int kColourCourseLine = 15;
constexpr int kColourBearingLine = 14;
constexpr int kColourBanner = 14;
constexpr int kColourBannerSymbol = 15;

constexpr double kStaleHours = 2;
constexpr double kMaxAgeHours = 48;
constexpr double kMonthHours = 744;  // 31 days: a stamp from the previous month
constexpr double kDegreesPerRadian = 57.3;
constexpr double kNauticalMilesPerDegree = 60;
constexpr double kRingRadius = 3;
constexpr double kCourseLineScale = 9;  // pixels per unit of ln(speed + 2)
constexpr int kCallsignRightEdge = 616;
constexpr std::uint16_t kSolidPattern = 0xFFFF;
constexpr char kWeatherSymbol = '_';
constexpr char kDfSymbol = '\\';
constexpr char kKilledBlank = ' ';

constexpr core::Column kCourse{45, 3};
constexpr core::Column kSpeed{49, 3};

// The value of a course or speed text; weather reports put "%" in these columns, which counts as 0.
double course_value(std::string_view text) {
  return text.find('%') != std::string_view::npos ? 0 : text::val_fixed<kCourse.width, 0>(text);
}

// `prefix` and a field of the record into `out`, the field padded with blanks to its width; written
// in place over what `out` held, so that decoding station after station reuses the same texts.
// Inlined, so that the copy of a whole field (a record of full width holds every field whole) has
// the field's width as a constant and takes a move or two.
[[gnu::always_inline]] inline void assign_field(std::string& out, std::string_view record, core::Column at,
                                                std::string_view prefix = {}) {
  const std::string_view value = core::field_view(record, at);
  const auto width = static_cast<std::size_t>(at.width);
  const std::size_t size = prefix.size() + width;
  if (out.size() != size) out.resize(size);
  char* const to = out.data() + prefix.size();
  if (!prefix.empty()) std::memcpy(out.data(), prefix.data(), prefix.size());
  if (value.size() == width) {
    std::memcpy(to, value.data(), width);
  } else {
    std::fill(std::copy(value.begin(), value.end(), to), to + width, ' ');
  }
}

// Hours into the month of a DDHHMM text.
double month_hours(std::string_view ddhhmm) {
  // Six digits, as a stored stamp is: each pair read in place.
  if (ddhhmm.size() == 6 && std::all_of(ddhhmm.begin(), ddhhmm.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    const auto pair = [ddhhmm](std::size_t at) { return (ddhhmm[at] - '0') * 10 + (ddhhmm[at + 1] - '0'); };
    return pair(0) * 24.0 + pair(2) + pair(4) / 60.0;
  }
  return text::val(text::mid_view(ddhhmm, 1, 2)) * 24 + text::val(text::mid_view(ddhhmm, 3, 2)) +
         text::val(text::mid_view(ddhhmm, 5, 2)) / 60;
}

// The character of a record at a column; a blank beyond its end, as a field padded to its width.
char column_char(std::string_view record, core::Column at) {
  const std::string_view c = core::field_view(record, at);
  return c.empty() ? ' ' : c[0];
}

// A line between computed points: not drawn at all when a point is not a number. On a page whose
// pixels nobody will ever see it leaves nothing behind (its pen move feeds only later drawing).
void draw_line(core::Station& station, double x1, double y1, double x2, double y2, int colour,
               std::uint16_t pattern = kSolidPattern) {
  if (!station.display().drawing()) return;
  if (std::isnan(x1) || std::isnan(y1) || std::isnan(x2) || std::isnan(y2)) return;
  station.display().line(to_pixel(x1), to_pixel(y1), to_pixel(x2), to_pixel(y2), colour, pattern);
}

// The dash pattern for the last two digits q of a DF quality value: solid for 8, 4^q - 1 (2q bits
// set) below 8, the previous pattern above.
std::uint16_t bearing_pattern(double q, std::uint16_t previous) {
  if (q == 8) return kSolidPattern;
  if (q < 8) return static_cast<std::uint16_t>(std::clamp(std::pow(4.0, q) - 1, 0.0, 65535.0));
  return previous;
}

// The cosine the longitudes are divided by; a view centred on a pole would make it 0.
double centre_cosine(const core::Station& station) {
  constexpr double kSmallest = 1e-6;
  const double c = station.view.projection.centre_cosine;
  return std::isnan(c) || std::fabs(c) < kSmallest ? kSmallest : c;
}

bool calls_on(const core::Station& station) { return station.view.features.calls; }
bool heading_on(const core::Station& station) { return station.view.features.heading; }

// The selection lets a station through when everything is shown, it is marked, it carries the selected
// symbol, the "*" display is on, or the latest stations are selected and it is fresh.
bool selected(const core::Station& station, const PlottedStation& p) {
  const std::string& selection = p.symbol_selection;
  return station.settings.show_all || p.mark || (selection.size() == 1 && selection[0] == p.symbol) ||
         station.ui.last_command_key == "*" || (selection == "L" && p.colour != kColourStale);
}

// A course as the sine and cosine of its angle on the screen (counter-clockwise from east), worked
// out once for the moves and lines that go along it.
struct Direction {
  Direction() = default;
  explicit Direction(double course) {
    const double a = (90 - course) / kDegreesPerRadian;
    sine = std::sin(a);
    cosine = std::cos(a);
  }
  double sine = 0, cosine = 1;
};

Degrees offset_along(const core::Station& station, const Direction& d, double distance) {
  const double range = station.view.range;
  distance = std::min(distance, 4 * range);
  return {d.sine * distance / kNauticalMilesPerDegree, d.cosine / (centre_cosine(station) * kNauticalMilesPerDegree) * distance};
}

}  // namespace

void load_station(core::Station& station, int index) {
  PlottedStation& p = station.plotted;
  p.index = index;
  if (index >= 0 && index <= core::kPListLast) {
    p.record = station.lists.p_list[static_cast<std::size_t>(index)];
    p.mark = station.lists.mark_flags[static_cast<std::size_t>(index)];
  } else {
    p.record = text::blank_record(layout::kWidth);
    p.mark = false;
  }
  decode_station(station);
}

void load_station(core::Station& station) { load_station(station, station.lists.p_index); }

void decode_station(core::Station& station) {
  PlottedStation& p = station.plotted;
  const std::string& r = p.record;
  assign_field(p.callsign, r, layout::kCallsign);
  p.colour = kColourDefault;
  station_colour(station);
  const Degrees at = position_text_to_degrees(r);
  p.latitude = at.latitude;
  p.longitude = at.longitude;

  assign_field(p.course_text, r, kCourse);
  assign_field(p.speed_text, r, kSpeed);
  p.course = course_value(p.course_text);
  p.speed = course_value(p.speed_text);
  // The comment follows the course and speed when the record carries them ("000/000" included);
  // otherwise it starts where they would be.
  const bool has_course = p.course != 0 || p.speed != 0 || (p.course_text == "000" && p.speed_text == "000");
  // A course or speed of value 0 is kept as "000".
  if (p.course == 0) p.course_text = "000";
  if (p.speed == 0) p.speed_text = "000";
  assign_field(p.df_bearing_text, r, layout::kBearing);
  assign_field(p.df_quality_text, r, layout::kQuality);
  p.comment_column = has_course ? layout::kComment.column : layout::kWholeComment.column;
  p.comment.assign(text::mid_view(r, p.comment_column));
}

void station_colour(core::Station& station) {
  PlottedStation& p = station.plotted;
  const std::string& r = p.record;
  p.report_kind = column_char(r, layout::kReportKind);
  assign_field(p.receive_stamp, r, layout::kReceiveTime, "@");
  assign_field(p.report_stamp, r, {layout::kReportKind.column, 1 + layout::kTimeStamp.width});
  p.symbol = column_char(r, layout::kSymbol);

  const char kind = p.report_kind;
  if (kind == '@' || kind == '!' || kind == 'z') p.colour = kColourPosition;
  if (kind == '*') p.colour = kColourObject;
  if (kind == '[') p.colour = station.link.new_format ? kColourStale : kColourPosition;
  if (kind == '_') p.colour = kColourObjectKilled;
  if (p.symbol == kWeatherSymbol) p.colour = kColourWeather;
  if (kind == '-') p.symbol = kKilledBlank;
  const std::string_view wide = text::mid_view(r, 45, 4);
  if (wide.size() == 4 && std::equal(wide.begin(), wide.end(), "WIDE", [](char c, char w) { return text::upper_char(c) == w; })) {
    p.colour = kColourWide;
  }
  const double received_age = report_age(station, p.receive_stamp);
  if (received_age > kStaleHours) p.colour = kColourStale;
  if (kind == '+') p.colour = kColourUplinked;
  // A report without a time stamp of its own ("!" reports carry "******") is as old as its reception.
  // Blanks past the end of a short record are no digits.
  const std::string_view stamp = core::field_view(r, layout::kTimeStamp);
  const bool stamped = stamp.size() == static_cast<std::size_t>(layout::kTimeStamp.width) &&
                       std::all_of(stamp.begin(), stamp.end(), [](char c) { return c >= '0' && c <= '9'; });
  p.age = stamped ? report_age(station, p.report_stamp) : received_age;
}

double report_age(const core::Station& station, std::string_view stamp) {
  const core::TimeFields& t = station.time;
  const double now = t.day * 24.0 + t.hour + t.minute / 60.0;
  double then = month_hours(text::mid_view(stamp, 2, 6));
  const char kind = stamp.empty() ? ' ' : stamp[0];
  if (kind == 'z' || kind == 'Z') then += station.settings.utc_offset_hours;
  double age = now - then;
  if (age < -0.1) {
    age += kMonthHours;
  } else if (age < 0) {
    age = -age;
  }
  return std::min(age, kMaxAgeHours);
}

Degrees dead_reckoning_offset(const core::Station& station, double course, double distance) {
  return offset_along(station, Direction(course), distance);
}

void plot_station(core::Station& station) {
  PlottedStation& p = station.plotted;
  if (p.latitude == 0 && p.longitude == 0) return;
  if (!selected(station, p)) return;

  double x = longitude_to_x(station, p.longitude);
  double y = latitude_to_y(station, p.latitude);

  // Dead reckoning: a moving station is drawn where it should be by now, ringed at the reported place
  // and joined to it. Weather stations report wind in these fields and never move.
  // The reckoning and the course line both go along the course; neither is drawn for a course of 0.
  Direction course;
  if (p.course != 0) course = Direction(p.course);
  if (station.settings.dead_reckoning && p.speed != 0 && p.course != 0 && p.symbol != kWeatherSymbol) {
    const Degrees moved = offset_along(station, course, p.speed * p.age);
    if (station.display().drawing() && !std::isnan(x) && !std::isnan(y)) {
      station.display().circle(to_pixel(x), to_pixel(y), kRingRadius, kColourRing);
    }
    const double nx = longitude_to_x(station, p.longitude - moved.longitude);
    const double ny = latitude_to_y(station, p.latitude + moved.latitude);
    draw_line(station, x, y, nx, ny, kColourReckonLine);
    x = nx;
    y = ny;
    p.colour = kColourReckoned;
  }

  draw_symbol(station, p.symbol, x, y, p.colour);

  // The course line grows with the logarithm of the speed.
  double x2 = x;
  double y2 = y;
  if (p.course != 0 && p.speed >= 0 && heading_on(station)) {
    const double length = std::log(p.speed + 2) * kCourseLineScale;
    x2 = x + course.cosine * length / centre_cosine(station);
    y2 = y - course.sine * length * station.run.vertical_scale;
    if (p.symbol != kKilledBlank) draw_line(station, x, y, x2, y2, kColourCourseLine);
  }

  // A DF report: a bearing line four map ranges long, dashed by the quality.
  if (p.symbol == kDfSymbol) {
    const double bearing = text::val(p.df_bearing_text);
    const double v = text::val(p.df_quality_text);
    if (bearing > 0 && v >= 1 && heading_on(station)) {
      const double q = v - 100 * std::floor(v / 100);
      p.df_pattern = bearing_pattern(q, p.df_pattern);
      const Degrees far = dead_reckoning_offset(station, bearing, 4 * station.view.range);
      draw_line(station, x, y, longitude_to_x(station, p.longitude - far.longitude),
                latitude_to_y(station, p.latitude + far.latitude), kColourBearingLine, p.df_pattern);
    }
    p.course = bearing;
    p.speed = v;
  }

  p.x = x;
  p.y = y;
  p.x2 = x2;
  p.y2 = y2;
  // The fatal stop shows where the last station was drawn.
  station.errors.plot_x = x;
  station.errors.plot_y = y;
  station.errors.plot_x1 = x2;
  station.errors.plot_y1 = y2;
  if (calls_on(station)) draw_callsign(station, x, y, p.symbol, p.age, p.mark, p.callsign);
}

void plot_all_stations(core::Station& station) {
  const int last = std::min(station.lists.p_count, core::kPListLast);
  for (int i = 0; i <= last; ++i) {
    load_station(station, i);
    plot_station(station);
  }
}

void draw_callsign(core::Station& station, double x, double y, char symbol, double age, bool mark,
                   std::string_view callsign) {
  const double scale = station.run.vertical_scale;
  if (!(x > 8 && x < kCallsignRightEdge && y > 14 * scale && y < 349 * scale)) return;
  const double range = station.view.range;
  const std::string& key = station.ui.last_command_key;
  const auto s = static_cast<unsigned char>(symbol);
  if (s == kGridSquare4Symbol && range < 128) return;
  if (symbol == kGridSquare6Symbol && range < 8) return;
  if (key == "J" && age > kStaleHours) return;
  if (symbol == ' ') return;
  if (key == "*" && !mark) return;
  const int row = to_pixel(y / (14 * scale));
  const int column = to_pixel(x / 8 + 3);
  const int room = to_pixel((kCallsignRightEdge - x) / 8);
  console::print_at(station, row, column, text::left_view(text::trim_right_view(callsign), room));
}

void show_selection_banner(core::Station& station, std::string_view selection) {
  if (selection != "L") {
    console::print_at(station, 1, 18, "Displaying Just     Symbols");
    draw_symbol(station, selection.empty() ? ' ' : selection[0], 276, 8, kColourBannerSymbol);
  } else {
    console::print_at(station, 1, 18, "ONLY LATEST  (within 2 hrs)");
  }
  station.display().rectangle(132, 0, 356, to_pixel(14 * station.run.vertical_scale) - 1, kColourBanner);
}


}  // namespace loxe::map
