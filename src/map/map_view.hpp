#pragma once
// The map view: its centre, range, cursor, the home view and the saved views the digit keys recall;
// the map list with the default view, the four map slots that hold map files in memory, the feature
// flags of the Features menu and the drawing state that lives from one map drawing to the next.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/runtime.hpp"
#include "map/projection.hpp"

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

}  // namespace loxe::map
