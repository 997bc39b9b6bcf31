// The map picture: polylines of the slot in use under the feature flags, labels, scale bar, the
// status texts of the map screen and the Features menu.
#include "map/map_draw.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "text/basic_text.hpp"
#include "core/station.hpp"
#include "core/station_lists.hpp"
#include "map/map_list.hpp"
#include "map/projection.hpp"
#include "map/symbols.hpp"
#include "platform/display.hpp"
#include "tnc/periodic.hpp"
#include "console/prompts.hpp"
#include "console/screen.hpp"

namespace loxe::map {

namespace {

// Points within this many pixels of the page are drawn as they are; the display walks a line over
// its whole length, so anything farther is first cut at the edge of the page.
constexpr double kDirectLimit = 4096;
constexpr double kClipMargin = 2;

constexpr int kTextRowHeight350 = 14;
constexpr double kLowestDrawnRangeTimesScale = 320;  // a map is not drawn below 320 / its scale

int text_row_height(const core::Station& station) {
  return static_cast<int>(std::lround(kTextRowHeight350 * station.run.vertical_scale));
}

int rounded(double v) { return static_cast<int>(std::lround(v)); }

bool near_page(double x, double y, double width, double height) {
  return x > -kDirectLimit && x < width + kDirectLimit && y > -kDirectLimit && y < height + kDirectLimit;
}

// Pixel points of a run are worked out this many at a time.
constexpr int kPointsAtOnce = 256;
// Marks a point far off the page, left unrounded.
constexpr int kFarOff = std::numeric_limits<int>::min();

// Both ends of a line beside the same edge of the page: nothing of it would be seen.
bool beside_page(int x1, int y1, int x2, int y2, int width, int height) {
  return (x1 < 0 && x2 < 0) || (y1 < 0 && y2 < 0) || (x1 >= width && x2 >= width) || (y1 >= height && y2 >= height);
}

// The segments of records first..last, one polyline. The points are projected and, near the page,
// rounded once for the two segments each ends, a batch at a time in a loop of their own. A segment
// between two such points goes to the display as it is, unless both ends lie to one side of the
// page; one with a far end goes through draw_map_line to be cut first.
void draw_run(platform::Display& display, const std::vector<MapRecord>& records, const Projection& p, int first,
              int last, int colour) {
  const double width = display.width();
  const double height = display.height();
  const double fx = p.map_x_factor, fy = p.map_y_factor, ox = p.origin_x, oy = p.origin_y;
  std::array<int, kPointsAtOnce> xs;
  std::array<int, kPointsAtOnce> ys;
  for (int k = first; k < last;) {
    const int batch_last = std::min(last, k + kPointsAtOnce - 1);
    for (int i = k; i <= batch_last; ++i) {
      const MapRecord& r = records[static_cast<std::size_t>(i)];
      const double x = r.x * fx + ox;
      const double y = r.y * fy + oy;
      const bool near = near_page(x, y, width, height);
      const auto at = static_cast<std::size_t>(i - k);
      xs[at] = near ? rounded_near_page(x) : kFarOff;
      ys[at] = near ? rounded_near_page(y) : 0;
    }
    for (int i = k; i < batch_last; ++i) {
      const auto at = static_cast<std::size_t>(i - k);
      const int x1 = xs[at], y1 = ys[at], x2 = xs[at + 1], y2 = ys[at + 1];
      if (x1 == kFarOff || x2 == kFarOff) {
        draw_map_line(display, records[static_cast<std::size_t>(i)].x * fx + ox, records[static_cast<std::size_t>(i)].y * fy + oy,
                      records[static_cast<std::size_t>(i + 1)].x * fx + ox, records[static_cast<std::size_t>(i + 1)].y * fy + oy,
                      colour);
      } else if (!beside_page(x1, y1, x2, y2, display.width(), display.height())) {
        display.line(x1, y1, x2, y2, colour);
      }
    }
    k = batch_last;
  }
}

// The polylines of the slot's records, found once for its records as they are: each run of points
// from the first record, or the one after a pen-up record, to the next pen-up record or the end.
const std::vector<Polyline>& polylines_of(MapSlot& slot) {
  const auto& records = slot.records;
  if (slot.polylines_found_in == records.size()) return slot.polylines;
  slot.polylines.clear();
  const int count = slot.point_count();
  int n = 0;
  while (n < count) {
    Polyline line{n, n, records[static_cast<std::size_t>(n)].x, records[static_cast<std::size_t>(n)].x,
                  records[static_cast<std::size_t>(n)].y, records[static_cast<std::size_t>(n)].y};
    while (line.last < count && records[static_cast<std::size_t>(line.last + 1)].x != 0) {
      ++line.last;
      const MapRecord& r = records[static_cast<std::size_t>(line.last)];
      line.low_x = std::min(line.low_x, r.x);
      line.high_x = std::max(line.high_x, r.x);
      line.low_y = std::min(line.low_y, r.y);
      line.high_y = std::max(line.high_y, r.y);
    }
    slot.polylines.push_back(line);
    n = line.last + 2;
  }
  slot.polylines_found_in = records.size();
  return slot.polylines;
}

// Cuts the segment to the box by the parametric (Liang-Barsky) method; false when nothing is left.
bool clip_to_box(double& x1, double& y1, double& x2, double& y2, double left, double top, double right,
                 double bottom) {
  double t0 = 0;
  double t1 = 1;
  const double dx = x2 - x1;
  const double dy = y2 - y1;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x1 - left, right - x1, y1 - top, bottom - y1};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0) {
      if (t > t1) return false;
      t0 = std::max(t0, t);
    } else {
      if (t < t0) return false;
      t1 = std::min(t1, t);
    }
  }
  const double ax = x1 + t0 * dx;
  const double ay = y1 + t0 * dy;
  x2 = x1 + t1 * dx;
  y2 = y1 + t1 * dy;
  x1 = ax;
  y1 = ay;
  return true;
}

// A hexadecimal colour digit of a symbol label: "0"-"9" their value, anything else its character
// code minus 55 ("A" = 10 ... "F" = 15); the display takes colours modulo 16.
int label_colour(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  return (static_cast<unsigned char>(c) - 55) & 15;
}

void draw_scale_bar(core::Station& station) {
  const double vs = station.run.vertical_scale;
  console::print_at(station, 25, 16, "|<--" + text::print_number(station.view.range) + "Statute Mi -->");
  console::print_at(station, 25, 40, "|");
  station.display().rectangle(120, rounded(348 * vs), 320, rounded(349 * vs), 14);
}

}  // namespace

void draw_map_line(platform::Display& display, double x1, double y1, double x2, double y2, int colour) {
  if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2)) return;
  const double width = display.width();
  const double height = display.height();
  if (!near_page(x1, y1, width, height) || !near_page(x2, y2, width, height)) {
    if (!clip_to_box(x1, y1, x2, y2, -kClipMargin, -kClipMargin, width - 1 + kClipMargin, height - 1 + kClipMargin)) return;
  } else if ((x1 < -0.5 && x2 < -0.5) || (y1 < -0.5 && y2 < -0.5) || (x1 >= width - 0.5 && x2 >= width - 0.5) ||
             (y1 >= height - 0.5 && y2 >= height - 0.5)) {
    // Both ends round to the same side beside the page (most segments of a large map at a small
    // range): known before rounding.
    return;
  }
  const int ix1 = rounded(x1);
  const int iy1 = rounded(y1);
  const int ix2 = rounded(x2);
  const int iy2 = rounded(y2);
  // Wholly beside the page: the display would only walk it.
  if (beside_page(ix1, iy1, ix2, iy2, display.width(), display.height())) return;
  display.line(ix1, iy1, ix2, iy2, colour);
}

void draw_map_vectors(core::Station& station) {
  MapView& view = station.view;
  MapSlot& slot = view.slots[static_cast<std::size_t>(view.current_slot)];
  const Projection& p = view.projection;
  platform::Display& display = station.display();
  const int count = slot.point_count();
  const auto& records = slot.records;
  // The labels and texts written so far are drawn now: thousands of short lines follow, and each
  // then need not look for text rows still to be drawn.
  display.draw_pending_text();
  const double width = display.width();
  const double height = display.height();
  for (const Polyline& line : polylines_of(slot)) {
    if (view.polyline_visible && line.last > line.first) {
      // Projecting is monotonic, so when the box lies wholly to one side of the page every segment
      // of the polyline does, and draw_map_line would turn each away.
      const double x_a = line.low_x * p.map_x_factor + p.origin_x, x_b = line.high_x * p.map_x_factor + p.origin_x;
      const double y_a = line.low_y * p.map_y_factor + p.origin_y, y_b = line.high_y * p.map_y_factor + p.origin_y;
      const bool beside = std::max(x_a, x_b) < -0.5 || std::max(y_a, y_b) < -0.5 ||
                          std::min(x_a, x_b) >= width - 0.5 || std::min(y_a, y_b) >= height - 0.5;
      if (!beside) draw_run(display, records, p, line.first, line.last, view.polyline_colour);
    }
    if (line.last >= count) break;
    // A pen-up record: the segments into and out of it are not drawn.
    view.polyline_colour = records[static_cast<std::size_t>(line.last + 1)].y;
    feature_visible(station, view.polyline_colour, view.polyline_visible);
  }
}

void draw_map_rectangle(platform::Display& display, double x1, double y1, double x2, double y2, int colour) {
  draw_map_line(display, x1, y1, x2, y1, colour);
  draw_map_line(display, x2, y1, x2, y2, colour);
  draw_map_line(display, x2, y2, x1, y2, colour);
  draw_map_line(display, x1, y2, x1, y1, colour);
}

void feature_visible(core::Station& station, int& code, bool& visible) {
  const FeatureFlags& f = station.view.features;
  visible = true;
  if ((code == 12 || code == 4 || code == 7) && !f.roads) visible = false;
  if ((code == 11 || code == 3) && !f.water) visible = false;
  if (code == 6 && !f.borders) visible = false;
  if (code > 8 && (station.view.borders_mode || f.dimmed)) code -= 8;
}

void draw_label(core::Station& station, double x, double y, std::string_view label, int rows_up) {
  std::string text(label);
  if (!text.empty() && text[0] == '$') {
    // A symbol label without its symbol and colour characters has nothing to show.
    if (text.size() >= 3) draw_symbol(station, text[1], x, y, label_colour(text[2]));
    text = text::mid(text, 4);
  }
  const double vs = station.run.vertical_scale;
  const auto length = static_cast<double>(text.size());
  if (!(28 * vs < y && y < 349 * vs && 8 * (length + 1) < x && x < 632)) return;
  const double row_height = kTextRowHeight350 * vs;
  const int row = rounded(y / row_height - rows_up);
  const int column = rounded(x / 8 - length);
  console::print_at(station, row, column, text);
}

void draw_map_labels(core::Station& station) {
  if (!station.view.features.labels) return;
  const MapSlot& slot = station.view.slots[static_cast<std::size_t>(station.view.current_slot)];
  for (const MapLabel& label : slot.labels) {
    if (label.range < station.view.range) continue;
    draw_label(station, longitude_to_x(station, label.longitude), latitude_to_y(station, label.latitude),
               text::trim_right(label.text), 0);
  }
}

void draw_map(core::Station& station) {
  MapView& view = station.view;
  station.display().clear();
  // The message lines went with the old page; the next showing draws them all again.
  station.ui.message_lines_on_screen = false;
  update_projection(station);
  MapSlot& slot = view.slots[static_cast<std::size_t>(view.current_slot)];
  const auto entry = static_cast<std::size_t>(std::clamp(view.current_map, 1, kMapListLast));
  console::print_at(station, 1, 54, " ReDrawing " + text::fit(view.map_list[entry].name, kMapNameWidth));
  draw_map_labels(station);
  // The ages of the stations plotted after the map are reckoned from fresh clock fields.
  tnc::update_time_fields(station);
  // A map is not drawn at ranges below 320 divided by its scale (nor without a usable scale).
  const bool scaled = std::isfinite(slot.scale) && slot.scale != 0;
  if (view.features.all && scaled && kLowestDrawnRangeTimesScale / slot.scale <= view.range) draw_map_vectors(station);
  ++slot.use_count;
  draw_scale_bar(station);
  show_features_off(station);
  draw_map_borders(station);
  show_track_memory_use(station);
}

void show_features_off(core::Station& station) {
  const FeatureFlags& f = station.view.features;
  std::string text;
  if (!f.all) text += "A ";
  if (!f.borders) text += "B ";
  if (!f.calls) text += "C ";
  if (!f.heading) text += "H ";
  if (!f.labels) text += "L ";
  if (!f.roads) text += "R ";
  if (!f.water) text += "W ";
  if (text.empty()) return;
  console::print_at(station, 1, 18, " Features OFF = " + text);
  station.display().rectangle(136, 0, 384, text_row_height(station) - 1, 14);
}

void show_track_memory_use(core::Station& station) {
  console::print_at(station, 25, 54,
               "Track Memory is" + text::print_number(core::track_memory_percent_full(station.lists)) + "% full.");
}

FeaturesRedraw select_features(core::Station& station) {
  const std::string key = console::menu_prompt(station, "Select: All, Boarders, Calls, Dim, Heading/DF, Labels, Roads, Water, Tint");
  console::print_at(station, 1, 18, std::string(32, ' '));
  console::print_at(station, 25, 1, std::string(80, ' '));
  FeaturesRedraw result = key.empty() ? FeaturesRedraw::nothing : FeaturesRedraw::map_screen;
  FeatureFlags& f = station.view.features;
  platform::Display& display = station.display();
  if (key == "D") f.dimmed = !f.dimmed;
  if (key == "W") f.water = !f.water;
  if (key == "R") f.roads = !f.roads;
  if (key == "B") f.borders = !f.borders;
  if (key == "C") {
    f.calls = !f.calls;
    if (f.calls) result = FeaturesRedraw::stations;
  }
  if (key == "L") {
    f.labels = !f.labels;
    if (f.labels) result = FeaturesRedraw::labels;
  }
  if (key == "H") {
    f.heading = !f.heading;
    if (f.heading) result = FeaturesRedraw::stations;
  }
  if (key == "T") {
    if (f.tint) {
      f.tint = false;
      display.set_text_colour(15, 0);
    } else {
      display.set_text_colour(8, 15);
      f.tint = true;
    }
    // Pixels of colour 0 show in the background colour from now on.
    display.set_tint(f.tint);
  }
  if (key == "A") {
    f.all = !f.all;
    if (f.all) {
      f.borders = f.calls = f.heading = f.labels = f.roads = f.water = true;
      f.dimmed = false;
    } else {
      f.roads = f.water = f.labels = false;
    }
  }
  return result;
}

}  // namespace loxe::map
