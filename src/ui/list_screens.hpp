#pragma once
// The list screens: POSITIONS, LATEST, HEARD, DIGIPEATERS USED, ALL and ONLY FROM, with their paging,
// legend, list marker and marker line. Each shows one of the station lists as text rows over the
// graphics page and sets the current screen name.

#include <string>
#include <string_view>

#include "map/zoom_keys.hpp"

namespace loxe::core {
struct Station;
}

namespace loxe::ui {

// The start moves by 16 entries a page; 17 entries (start to start + 16) are shown, so one line
// repeats from page to page.
inline constexpr int kListPageStep = map::kListPageStep;
// Pixel columns of the list marker's centre.
inline constexpr int kMarkerColumnPositions = 131;  // POSITIONS and LATEST
inline constexpr int kMarkerColumnHeard = 76;
inline constexpr int kMarkerColumnDigipeaters = 4;

// "P": the P-list from the P-list start, with its legend and the track memory figure. Screen "POSITS".
void show_positions_list(core::Station& station);
// "J" on the POSITIONS screen: the POSITIONS title and headings, then only the entries whose symbol
// is the selected one. Its lines take no line commands.
void list_selected_stations(core::Station& station, std::string_view selection);
// "L" and ">": LATEST from the list start; the whole beacon records (up to two rows each) when the
// last command key is ">", else their first 80 characters. Screen "LSL".
void show_latest_list(core::Station& station);
// "H": the heard counts per hour of the LATEST stations, newest hour first. Screen "LSH".
void show_heard_list(core::Station& station);
// "D": the raw headers of the LATEST stations. The marker is placed in its column but not drawn.
// Screen "LSD".
void show_digipeaters_list(core::Station& station);
// "A": the whole ALL list (only the hooked station's entries while one is hooked), pausing every 18
// entries; then the status line. Screen "ALL".
void show_all_list(core::Station& station);
// The ALL entries of the station at the current LATEST index, without pauses. Screen "ALL".
void show_only_from(core::Station& station);

// A start beyond the count goes back a page at a time, a negative one becomes 0. Answers the last
// entry to show: start + 16, at most the count.
int page_clamp(int& start, int count);

// The marker at its first place, on row 5 above the first line, in column `x`; drawn at once.
void marker_start(core::Station& station, int x);
// One text row in the marker direction: the ring is erased at its old place and drawn at the new.
void marker_move(core::Station& station);

// The entry under the list marker and its screen row; the entry is kNoLine when the marker is not on
// a list row (rows 6 to 22).
inline constexpr int kNoLine = -2;
struct MarkerLine {
  int entry = kNoLine;
  int screen_row = 0;
};
MarkerLine marker_line(const core::Station& station, int start);

// The row texts of the lists, for the line commands that write one row again.
// POSITIONS: columns 1-9 of the record, the flag of the entry ("#" marked, "A" alarm, "T" tracked;
// the later wins), columns 11-80.
std::string positions_row(const core::Station& station, int index);
// LATEST: the first 80 characters, or in the full-length form the whole record without its trailing
// blanks.
std::string latest_row(const core::Station& station, int index, bool full_length);

}  // namespace loxe::ui
