#pragma once
// Grid squares, range and bearing: the cursor mark and its readout with the cursor's position text,
// the own report as a grid square or a time-stamped position, the Maidenhead grid lines and the
// cursor's locator, the CAP sectional grid of CAPGRID.dat, and the range rings with the bearing and
// distance from the map centre to the cursor. The position fields themselves come from map/grid.hpp
// (degrees_to_position_text).

#include <string>
#include <string_view>

namespace loxe::core {
struct Station;
}

namespace loxe::map {

// Moves the yellow cursor mark to the cursor and keeps the cursor's 19-character position text in
// the operator interface's position text. The range, latitude and longitude rows 1-3 are written
// only when more than 0.1 second has passed since the last key; otherwise the readout is left
// pending for the dispatcher to finish once the keys stop.
void cursor_readout(core::Station& station);

// Rewrites columns 18-25 of the own position record and of the own beacon record for the reporting
// form in use: in grid-square mode "[" (or "@" with the new report forms) + the cursor's locator +
// "]", the own beacon text becoming the position comment; otherwise the time stamp field and "/".
// The dispatcher puts the cursor on the own station before it calls this.
void set_own_report_form(core::Station& station);

// The 6-character Maidenhead locator (field letters A-R, square digits, subsquare letters a-x) of a
// position, west longitudes positive. Any number, even one off the globe, gives six characters.
std::string maidenhead_locator(double latitude, double longitude);

// Draws the Maidenhead lines in blue (fields of 20 by 10 degrees from a map range of 600 on,
// squares of 2 by 1 below), writes " Grid-SQ " and the cursor's locator on row 4 and answers the
// locator.
std::string draw_grid_squares(core::Station& station);

// One chart of the CAP grid table.
struct CapChart {
  std::string name;      // columns 1-6, the chart's label; columns 1-3 are its identifier
  double north = 0;      // latitude of the northern edge, degrees
  double west = 0;       // longitude of the western edge, degrees, west positive
  int columns = 0;       // grid cells east-west
  int rows = 0;          // grid cells north-south
  double east() const;   // the western edge less a quarter degree per column
  double south() const;  // the northern edge less a quarter degree per row
};
inline constexpr int kCapGridRecordWidth = 24;
inline constexpr double kCapCellDegrees = 0.25;

// Reads a chart from its table record.
CapChart cap_chart(std::string_view record);
// Reads the table from CAPGRID.dat unless it is already loaded (its record 0 begins with "ALB"). A
// missing file is left to the error trap; the table then stays empty and is tried again next time.
void load_cap_grid(core::Station& station);
// MAP CMDS CAP: the quarter-degree grid lines around the map centre at map ranges up to 64, and on
// the map screen the chart outlines, their names above 64 miles, and the cell numbers of the chart
// holding the cursor up to 64 miles.
void draw_cap_grid(core::Station& station);

// Bearing (degrees, 0-359) and distance (miles, whole) from one position to another, both west
// positive, on the map's flat projection: 73 miles to a degree on both axes, longitudes shortened by
// the cosine of the map centre latitude.
struct RangeBearing {
  int bearing_degrees = 0;
  int distance_miles = 0;
};
RangeBearing range_and_bearing(double from_latitude, double from_longitude, double to_latitude, double to_longitude,
                               double centre_cosine);
// MAP CMDS RngRngs: two range rings round the map centre and " B/R ", bearing and distance from the
// map centre to the cursor on row 4.
void show_range_bearing(core::Station& station);

}  // namespace loxe::map
