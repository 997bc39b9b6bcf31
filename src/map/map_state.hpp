#pragma once
// The map subsystem's state. The map view: its centre, range, cursor, the home view and the saved views the digit keys recall;
// the map list with the default view, the four map slots that hold map files in memory, the feature
// flags of the Features menu and the drawing state that lives from one map drawing to the next.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/runtime.hpp"

namespace loxe::map {

inline constexpr int kMapListLast = 140;   // entries 1..140; entry 0 is never used
inline constexpr int kMapNameWidth = 12;   // names are kept blank-padded to this width
inline constexpr int kMapSlotCount = 4;
inline constexpr int kSlotRecords = 1500;  // the usual size of a slot; a longer map file grows it
inline constexpr int kSlotLabels = 99;     // likewise for labels
inline constexpr int kLabelTextWidth = 12;
inline constexpr int kCapGridRecords = 37;  // records 0..36

// One line of the map list: a map file and the square it covers.
struct MapListEntry {
  std::string name;  // 12 characters, blank padded ("" for an entry never read)
  double latitude = 0;
  double longitude = 0;  // west positive
  double range = 0;      // half the side of the covered square; 60 to a degree of latitude
};

// A vector record. X = 0 marks a pen-up record, whose Y is the feature code of the polyline after it.
struct MapRecord {
  std::int16_t x = 0;
  std::int16_t y = 0;
};

struct MapLabel {
  std::string text;  // at most 12 characters
  double latitude = 0;
  double longitude = 0;
  double range = 0;  // the largest map range at which the label is shown
};

// A polyline of a slot: the points from record `first` to record `last` (between pen-up records),
// and the box they lie in, in map units.
struct Polyline {
  int first = 0;
  int last = 0;
  std::int16_t low_x = 0, high_x = 0, low_y = 0, high_y = 0;
};

// One map file held in memory.
struct MapSlot {
  MapSlot() {
    records.reserve(kSlotRecords + 1);
    labels.reserve(kSlotLabels);
  }
  std::string held_map;  // the map-list name of the map held here; empty: none
  double origin_latitude = 0;
  double origin_longitude = 0;
  double scale = 0;  // map units per degree, both axes
  // Record 0 is always (0, 0); records 1..point_count() are the file's, in file order.
  std::vector<MapRecord> records = std::vector<MapRecord>(1);
  // Labels 1..label_count() are labels[0..label_count()-1].
  std::vector<MapLabel> labels;
  int use_count = 0;  // drawings since the last eviction
  // The polylines of the records, found by the first drawing after the records changed, so that
  // later drawings need not look for the pen-up records and boxes again; they are kept for the
  // count of records they were found in (0: none found yet). Whatever changes the records and not
  // their count forgets them.
  std::vector<Polyline> polylines;
  std::size_t polylines_found_in = 0;

  void forget_polylines() {
    polylines.clear();
    polylines_found_in = 0;
  }

  int point_count() const { return static_cast<int>(records.size()) - 1; }
  int label_count() const { return static_cast<int>(labels.size()); }
};

// The switches of the Features menu.
struct FeatureFlags {
  bool all = true;      // map vectors at all
  bool borders = true;  // polylines of feature code 6
  bool calls = true;    // callsigns beside the symbols
  bool dimmed = false;  // codes above 8 drawn 8 lower
  bool heading = true;  // course and bearing lines
  bool labels = true;   // map labels
  bool roads = true;    // feature codes 4, 7 and 12
  bool water = true;    // feature codes 3 and 11
  bool tint = false;    // white background, dark grey text
};

struct Projection {
  double centre_cosine = 1;  // set by the map choice
  double degree_scale = 10000.0 / 64;
  double longitude_factor = 1.3714286;
  double pixels_per_degree = 10000.0 / 64;  // vertical pixels per degree of latitude
  // The centre the picture was drawn around.
  double centre_latitude = 39.5;
  double centre_longitude = 76.5;
  // Map records to pixels for the slot drawn last: pixel = record x factor + origin.
  double map_x_factor = 0;
  double map_y_factor = 0;
  double origin_x = 320;
  double origin_y = 175;
};

struct MapView {
  double centre_latitude = 39.5;
  double centre_longitude = 76.5;
  double range = 64;  // miles
  double cursor_latitude = 39.5;
  double cursor_longitude = 76.5;
  core::MapPoint home_view;
  std::array<core::MapPoint, 11> saved_views{};
  Projection projection;

  // The map list and the default view it gives.
  std::array<MapListEntry, kMapListLast + 1> map_list{};
  int map_count = 0;
  core::MapPoint default_view;

  int current_map = 1;      // the entry in use; 1 when no entry covers the view
  int alternative_map = 1;  // the entry chosen before it during the last map choice
  bool borders_mode = false;
  double border_threshold = 256;

  std::array<MapSlot, kMapSlotCount> slots;
  int next_slot = 0;     // the slot the next map file goes into
  int current_slot = 0;  // the slot being drawn
  bool map_file_opened = false;

  FeatureFlags features;
  // Set by pen-up records; they carry over from one drawing to the next.
  int polyline_colour = 0;
  bool polyline_visible = false;

  // The CAP sectional grid of CAPGRID.dat: one chart per record, the first 24 characters of its line;
  // read at the first use (record 0 then begins with "ALB").
  std::array<std::string, kCapGridRecords> cap_grid{};
};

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

}  // namespace loxe::map
