#pragma once
// Drawing the stations of the P-list over the map: decoding a position record into the station being
// plotted, its colour by kind and freshness, dead reckoning along its course, course and DF bearing
// lines, its callsign, and which stations a symbol selection lets through.

#include <cstdint>
#include <string>
#include <string_view>

#include "map/position_text.hpp"

namespace loxe::core {
struct Station;
}

namespace loxe::map {

// The station being plotted: one set of values, overwritten by every load. Other parts read them
// after load_station.
struct PlottedStation {
  int index = 0;           // its P-list entry
  std::string record;      // a copy of its position record
  std::string callsign;    // columns 1-9
  char report_kind = ' ';  // column 18
  std::string receive_stamp = "@000000";  // "@" and the receive time
  std::string report_stamp = "@000000";   // kind and the report's DDHHMM (columns 18-24)
  char symbol = ' ';       // column 44; a blank for a killed object
  double latitude = 0;     // degrees, north positive
  double longitude = 0;    // degrees, west positive
  std::string course_text = "000";
  std::string speed_text = "000";
  double course = 0;  // degrees; for a DF report, the bearing once plotted
  double speed = 0;   // knots; for a DF report, its second DF value once plotted
  std::string df_bearing_text;  // columns 53-55
  std::string df_quality_text;  // columns 57-59: the last two digits choose the line pattern
  int comment_column = 45;
  std::string comment;  // the record from the comment column on
  int colour = 12;
  double age = 0;  // hours since the report stamp
  bool mark = false;

  // Where the last plot put it (after dead reckoning), and the end of its course line (the same
  // point when none was drawn); the replay wipes the previous course line with them.
  double x = 0, y = 0;
  double x2 = 0, y2 = 0;

  // The dash pattern of the last DF bearing line; a quality without a pattern of its own reuses it.
  std::uint16_t df_pattern = 0;

  // The display selection: one symbol character, "L" for the latest stations, or "" for none.
  std::string symbol_selection;
};

// Reads P-list entry `index` (a blank record when there is none) and its mark into the station being
// plotted and decodes it.
void load_station(core::Station& station, int index);
// The same for the current P-list entry.
void load_station(core::Station& station);
// Decodes the record of the station being plotted into its fields.
void decode_station(core::Station& station);
// Draws the station being plotted over the map picture, when it has a position and the display
// selection lets it through.
void plot_station(core::Station& station);
// Every station of the P-list, the own station first, so the others overdraw it.
void plot_all_stations(core::Station& station);

// Kind, stamps, symbol, colour and age of the station being plotted, from its record.
void station_colour(core::Station& station);
// Hours from a stamp (a kind character and DDHHMM) to now, at most 48; a stamp from the previous
// month counts across the month end, and a "z" stamp is taken as UTC.
double report_age(const core::Station& station, std::string_view stamp);
// The move in latitude and longitude (degrees, west positive) of going `distance` nautical miles on
// `course` degrees, capped at four times the map range.
Degrees dead_reckoning_offset(const core::Station& station, double course, double distance);
// The callsign beside a symbol at (x, y), when the point, the symbol, the age and the display mode
// allow it; cut so that it never passes pixel column 616.
void draw_callsign(core::Station& station, double x, double y, char symbol, double age, bool mark,
                   std::string_view callsign);
// The row-1 banner of a symbol selection: the selected symbol in the gap of its text, or the
// latest-stations text for "L".
void show_selection_banner(core::Station& station, std::string_view selection);
// The POSITIONS screen with only the entries whose symbol is the selected one.
void list_selected_stations(core::Station& station, std::string_view selection);

}  // namespace loxe::map
