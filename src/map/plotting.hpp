#pragma once
// Drawing the stations of the P-list over the map: decoding a position record into the station being
// plotted, its colour by kind and freshness, dead reckoning along its course, course and DF bearing
// lines, its callsign, and which stations a symbol selection lets through.

#include <cstdint>
#include <string>
#include <string_view>

#include "map/map_state.hpp"
#include "map/position_text.hpp"

namespace loxe::core {
struct Station;
}

namespace loxe::map {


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

}  // namespace loxe::map
